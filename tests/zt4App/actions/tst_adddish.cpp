#include "ActionTestCase.h"

#include "QmlAppEnv.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/scanner/ScanService.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/RecipeChangeViewModel.h"
#include "pages/menupage/models/RecipeViewModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kDish = 31;
constexpr int kNomenclature = 310;

// The menu page controller with the mirror it reads the order lines from; the
// modifier chooser is live, as on the shown page.
struct MenuPageWithLists
{
    MenuPageWithLists(AppEnv *env, const PageServices &services)
        : qmlEnv(env, services.logicService), page(&qmlEnv, env, services, qmlEnv.receiptItemViewModel())
    {
        page.recipeChangeViewModel()->setEnabled(true);
    }
    QObject *recipeChangeViewModel() { return page.recipeChangeViewModel(); }

    QmlAppEnv qmlEnv;
    MenuPage page;
};
} // namespace

// Adding a dish: the road it takes through the menu page's dialogs and the
// exact request that reaches "create_receipt_item".
class TestAddDish : public QObject, public ActionTestCase
{
    Q_OBJECT

    std::unique_ptr<MenuPageWithLists> m_menuPage;

    // A row with the given columns; every other required column gets a zero or an empty text.
    bool insertFilled(const QString &table, QVariantMap row)
    {
        QSqlQuery info(db());
        if (!info.exec(QStringLiteral("PRAGMA table_info(`%1`)").arg(table)))
            return false;
        while (info.next()) {
            const QString column = info.value(1).toString();
            const bool required = info.value(3).toInt() == 1 && info.value(4).isNull();
            if (required && !row.contains(column))
                row.insert(column, info.value(2).toString().contains(QLatin1String("TEXT"), Qt::CaseInsensitive)
                                       ? QVariant(QString())
                                       : QVariant(0));
        }
        return insert(table, row);
    }

    bool addRecipes(int count)
    {
        for (int i = 1; i <= count; ++i) {
            if (!insertFilled(QStringLiteral("recipe"), {{"id", 700 + i}, {"uuid", QStringLiteral("recipe-%1").arg(i)},
                                                   {"nomenclature_id", kNomenclature},
                                                   {"name", QStringLiteral("Размер %1").arg(i)},
                                                   {"quantity_in", 1},
                                                   {"price", 10000 * i},
                                                   {"is_active", 1}}))
                return false;
        }
        return true;
    }

    // Group 5 reaches the dish by its id: one extra, bacon at 50,00.
    bool addBaconExtra()
    {
        return insertFilled(QStringLiteral("recipe_change_group_rule"),
                            {{"id", 1}, {"recipe_change_group_id", 5}, {"include_menu_id", kDish}})
            && insertFilled(QStringLiteral("recipe_change_group"), {{"id", 5}, {"name", "Добавки"}})
            && insertFilled(QStringLiteral("recipe_change"), {{"id", 80}, {"recipe_change_group_id", 5}, {"type", "add"},
                                                             {"is_active", 1}, {"is_multiple", 0}, {"is_required", 0},
                                                             {"name", "Добавка"}})
            && insertFilled(QStringLiteral("recipe_change_to"), {{"id", 81}, {"recipe_change_id", 80}, {"nomenclature_id", 900},
                                                                {"price", 5000}, {"step_quantity", 1}, {"step_min", 1}, {"is_active", 1}})
            && insertFilled(QStringLiteral("nomenclature"), {{"id", 900}, {"uuid", "nom-900"}, {"name", "Бекон"}});
    }

    static QJsonObject tile(const QVariantMap &more = {})
    {
        QJsonObject args{{"menu_id", kDish},  {"measurement", "шт"},           {"is_bulk", false},
                         {"is_mod", false},   {"sale_specification", "simple"}, {"payment_object", 1}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            args.insert(it.key(), QJsonValue::fromVariant(it.value()));
        return args;
    }

    QJsonObject onlyRequest()
    {
        const auto made = calls();
        if (made.size() != 1 || made.first().name != "create_receipt_item") {
            qWarning() << flowNames();
            return {};
        }
        return made.first().args;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        env().order.set(order);
        QVERIFY(insertFilled(QStringLiteral("menu"), {{"id", kDish}, {"uuid", "menu-31"}, {"nomenclature_id", kNomenclature}, {"name", "Суп"},
                                                {"price", 10000}, {"legal_entity_id", 1}, {"category_id", 4}}));
        m_menuPage = std::make_unique<MenuPageWithLists>(&env(), services());
        pages.menuPage = &m_menuPage->page;
    }
    void cleanup()
    {
        dropActions();
        m_menuPage.reset();
    }

    // Roads that need no dialog.
    void straightRoads_data()
    {
        QTest::addColumn<int>("recipes");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QJsonObject>("request");

        QTest::newRow("one recipe: its id, no dialog")
            << 1 << tile()
            << QJsonObject{{"id", kDish}, {"recipeId", 701}, {"qty", 1}, {"measurement", "шт"},
                           {"isMod", false}, {"isBulk", false}};
        QTest::newRow("no recipe: recipe 0")
            << 0 << tile()
            << QJsonObject{{"id", kDish}, {"recipeId", 0}, {"qty", 1}, {"measurement", "шт"},
                           {"isMod", false}, {"isBulk", false}};
        QTest::newRow("strong alcohol with code 33 takes the plain road")
            << 1 << tile({{"payment_object", 33}, {"sale_specification", "strong_alcohol"}})
            << QJsonObject{{"id", kDish}, {"recipeId", 701}, {"qty", 1}, {"measurement", "шт"},
                           {"isMod", false}, {"isBulk", false}};
        // The dish has modifier groups but none applies: the chooser comes back empty.
        QTest::newRow("empty chooser: without modifiers")
            << 1 << tile({{"is_mod", true}})
            << QJsonObject{{"id", kDish}, {"recipeId", 701}, {"qty", 1}, {"measurement", "шт"},
                           {"isMod", false}, {"isBulk", false}};
    }

    void straightRoads()
    {
        QFETCH(int, recipes);
        QFETCH(QJsonObject, args);
        QFETCH(QJsonObject, request);
        QVERIFY(addRecipes(recipes));
        start(QStringLiteral("create_receipt_item_clicked"), args);
        QVERIFY(endedNormally());
        QCOMPARE(onlyRequest(), request);
        QCOMPARE(prop("menupage.recipe_dialog", "openCount").toInt(), 0);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // Several recipes: the waiter picks one; a second tap adds nothing more.
    void recipeChosenOnce()
    {
        QVERIFY(addRecipes(2));
        start(QStringLiteral("create_receipt_item_clicked"), tile());
        QTRY_VERIFY(prop("menupage.recipe_dialog", "opened").toBool());
        emitOn("menupage.recipe_dialog", "clicked", {702});
        emitOn("menupage.recipe_dialog", "clicked", {701});
        QVERIFY(endedNormally());
        QCOMPARE(onlyRequest(), (QJsonObject{{"id", kDish}, {"recipeId", 702}, {"qty", 1}, {"measurement", "шт"},
                                             {"isMod", false}, {"isBulk", false}}));
        QCOMPARE(prop("menupage.recipe_dialog", "opened").toBool(), false);
    }

    // A weighed dish: the weight entered goes out unchanged, with exactly four keys.
    void weighed()
    {
        QVERIFY(addRecipes(1));
        start(QStringLiteral("create_receipt_item_clicked"), tile({{"is_bulk", true}, {"measurement", "кг"}}));
        QTRY_VERIFY(prop("menupage.bulk_dialog", "opened").toBool());
        QCOMPARE(prop("menupage.bulk_dialog", "weight").toInt(), 1);
        QCOMPARE(prop("menupage.bulk_dialog", "currency").toString(), QStringLiteral("кг"));
        emitOn("menupage.bulk_dialog", "addClicked", {0.35});
        emitOn("menupage.bulk_dialog", "addClicked", {0.5});
        QVERIFY(endedNormally());
        QCOMPARE(onlyRequest(), (QJsonObject{{"id", kDish}, {"recipeId", 701}, {"qty", 0.35}, {"isMod", false}}));
    }

    // Every cancel ends the action with nothing added; another dialog's cancel is not heard.
    void cancels_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("recipe dialog") << tile() << "menupage.recipe_dialog";
        QTest::newRow("weighing dialog") << tile({{"is_bulk", true}}) << "menupage.bulk_dialog";
    }

    void cancels()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, dialog);
        // Two recipes open the recipe list; a weighed dish with one goes straight to the scales.
        QVERIFY(addRecipes(dialog == "menupage.recipe_dialog" ? 2 : 1));
        start(QStringLiteral("create_receipt_item_clicked"), args);
        const QByteArray name = dialog.toLatin1();
        QTRY_VERIFY(prop(name.constData(), "opened").toBool());
        emitOn("menupage.modif_dialog", "rejected");
        QVERIFY(stillWaiting());
        emitOn(name.constData(), "rejected");
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // Marked goods wait for their code, draught beer for its keg; a cancel adds
    // nothing, gives the page its scanner back and switches the keg list off.
    void scanAndKegRoads_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("dialog");
        const QString scan = QStringLiteral("menupage.required_scan_dialog");
        const QString keg = QStringLiteral("menupage.select_keg_dialog");
        QTest::newRow("code 31") << tile({{"payment_object", 31}}) << scan;
        QTest::newRow("code 33") << tile({{"payment_object", 33}}) << scan;
        QTest::newRow("keg wins over the code") << tile({{"payment_object", 31}, {"sale_specification", "keg_alcohol"}})
                                                << keg;
        QTest::newRow("non-alcoholic keg") << tile({{"sale_specification", "keg_non_alcohol"}}) << keg;
    }

    void scanAndKegRoads()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, dialog);
        const QByteArray name = dialog.toLatin1();
        QVERIFY(addRecipes(1));
        start(QStringLiteral("create_receipt_item_clicked"), args);
        QTRY_VERIFY_WITH_TIMEOUT(prop(name.constData(), "opened").toBool(), 30000);
        QVERIFY(stillWaiting());
        QSignalSpy pushed(core().services().codeCheckService, &IService::push);
        if (dialog.endsWith("scan_dialog")) {
            // The page's own scanning is off while the dialog waits: a foreign code is not taken.
            // The dialog's code is refused here (the dish is not in the menu list): shown, and the dialog waits.
            Q_EMIT core().services().scanService->textScanned("no product code");
            QTRY_COMPARE(prop(name.constData(), "errorText").toString(),
                         QStringLiteral("Позиция меню с таким кодом маркировки не найдена"));
            QVERIFY(stillWaiting());
            QCOMPARE(pushed.size(), 0);
        }
        emitOn(name.constData(), "rejected");
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("menupage.required_scan_dialog", "openCount").toInt(), dialog.endsWith("scan_dialog") ? 1 : 0);
        QCOMPARE(prop("menupage.select_keg_dialog", "openCount").toInt(), dialog.endsWith("keg_dialog") ? 1 : 0);
        QTRY_VERIFY(!m_menuPage->page.tapKegViewModel()->isEnabled());
        if (!dialog.endsWith("scan_dialog"))
            return;
        // One later scan reaches the page once: its scanning is on, and only once.
        Q_EMIT core().services().scanService->textScanned("no product code");
        QTRY_COMPARE(pushed.size(), 1);
        TestSupport::settlePoolWork();
        QCoreApplication::processEvents();
        QCOMPARE(pushed.size(), 1);
    }

    // Skipping the scan adds the dish without a code; a failed skip is shown and
    // the dialog waits again.
    void skippedScan()
    {
        RecordedFlows::instance().answer("create_receipt_item", {"Невозможно добавить позицию", "Нет связи"});
        start(QStringLiteral("create_receipt_item_clicked"), tile({{"payment_object", 31}}));
        QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.required_scan_dialog", "opened").toBool(), 30000);
        emitOn("menupage.required_scan_dialog", "skipScanClicked");
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Невозможно добавить позицию"));
        QVERIFY(stillWaiting());
        QVERIFY(prop("menupage.required_scan_dialog", "opened").toBool());

        RecordedFlows::instance().answer("create_receipt_item", {false, "new-item"});
        emitOn("menupage.required_scan_dialog", "skipScanClicked");
        emitOn("menupage.required_scan_dialog", "skipScanClicked");
        QVERIFY(endedNormally());
        const QJsonObject plain{{"id", kDish}, {"qty", 1}, {"measurement", "шт"}, {"isMod", false}, {"isBulk", false}};
        QCOMPARE(flowNames(), (QStringList{"create_receipt_item", "create_receipt_item"}));
        QCOMPARE(calls().last().args, plain);
        QTRY_COMPARE(prop("menupage.required_scan_dialog", "opened").toBool(), false);
    }

    void flowFailureIsShown()
    {
        QVERIFY(addRecipes(1));
        RecordedFlows::instance().answer("create_receipt_item", {"Невозможно изменить заказ!", "Заказ оплачен"});
        start(QStringLiteral("create_receipt_item_clicked"), tile());
        QVERIFY(endedNormally());
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Невозможно изменить заказ!"));
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Заказ оплачен"));
    }

    // A dish with an extra: the chooser opens, the ticked extra goes out with
    // the line; a second accept adds nothing more.
    void modifierChosen()
    {
        QVERIFY(addRecipes(1));
        QVERIFY(addBaconExtra());
        start(QStringLiteral("create_receipt_item_clicked"), tile({{"is_mod", true}}));
        QTRY_VERIFY(prop("menupage.modif_dialog", "opened").toBool());
        auto *chooser = qobject_cast<RecipeChangeViewModel *>(m_menuPage->recipeChangeViewModel());
        QCOMPARE(chooser->rowCount(), 1);
        QVERIFY(chooser->setData(chooser->index(0, 0), true, RecipeChangeViewModel::IsCheckedRole));
        emitOn("menupage.modif_dialog", "accepted");
        emitOn("menupage.modif_dialog", "accepted");
        QVERIFY(endedNormally());
        const QJsonObject extra{{"qty", 1.0},
                                {"price", 5000},
                                {"recipeChangeToId", 81},
                                {"remove_nomenclature_recipe_id", 0},
                                {"remove_nomenclature_id", 900},
                                {"isRemoved", false},
                                {"stepQuantity", 1.0}};
        QCOMPARE(onlyRequest(), (QJsonObject{{"id", kDish},
                                             {"recipeId", 701},
                                             {"qty", 1.0},
                                             {"modItems", QJsonObject{{"modItems", QJsonArray{extra}}}},
                                             {"isMod", true}}));
    }

    // Leaving the chooser adds nothing and ends the action.
    void modifierDialogRejected()
    {
        QVERIFY(addRecipes(1));
        QVERIFY(addBaconExtra());
        start(QStringLiteral("create_receipt_item_clicked"), tile({{"is_mod", true}}));
        QTRY_VERIFY(prop("menupage.modif_dialog", "opened").toBool());
        emitOn("menupage.modif_dialog", "rejected");
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // A second dish of one recipe beside the first one.
    bool addSecondDish()
    {
        return insertFilled(QStringLiteral("menu"), {{"id", kDish + 1}, {"uuid", "menu-32"}, {"nomenclature_id", kNomenclature + 10},
                                                      {"name", "Салат"}, {"price", 20000}, {"legal_entity_id", 1}, {"category_id", 4}})
            && insertFilled(QStringLiteral("recipe"), {{"id", 801}, {"uuid", "recipe-801"}, {"nomenclature_id", kNomenclature + 10},
                                                       {"name", "Порция"}, {"quantity_in", 1}, {"price", 5000}, {"is_active", 1}});
    }

    // Two adds tapped at once on two dishes: each goes out with its own dish's
    // recipe, whichever recipe request answers first.
    void quickTapsKeepTheirRecipes_data()
    {
        QTest::addColumn<int>("firstRecipes");
        QTest::newRow("one recipe each") << 1;
        QTest::newRow("the first dish's recipe chosen in the dialog") << 2;
    }
    void quickTapsKeepTheirRecipes()
    {
        QFETCH(int, firstRecipes);
        QVERIFY(addRecipes(firstRecipes));
        QVERIFY(addSecondDish());
        start(QStringLiteral("create_receipt_item_clicked"), tile());
        std::unique_ptr<IAction> second(ActionFactory::create(QStringLiteral("create_receipt_item_clicked"), &core(), &env(),
                                                              pages, services(), root(), tile({{"menu_id", kDish + 1}})));
        const QFuture<void> secondDone = second->run();
        QVERIFY(TestSupport::waitFor(secondDone));
        if (firstRecipes > 1) {
            QTRY_VERIFY(prop("menupage.recipe_dialog", "opened").toBool());
            // A tap on the other dish while the dialog is open leaves its list alone.
            std::unique_ptr<IAction> third(ActionFactory::create(QStringLiteral("create_receipt_item_clicked"), &core(), &env(),
                                                                 pages, services(), root(), tile({{"menu_id", kDish + 1}})));
            QVERIFY(TestSupport::waitFor(third->run()));
            auto *shown = qobject_cast<RecipeViewModel *>(m_menuPage->page.recipeViewModel());
            QCOMPARE(shown->rowCount(), 2);
            QCOMPARE(shown->at(0).id, 701);
            // The other dish's recipe is no choice of this one.
            emitOn("menupage.recipe_dialog", "clicked", {801});
            emitOn("menupage.recipe_dialog", "clicked", {702});
        }
        QVERIFY(endedNormally());
        QMap<int, int> recipeOf;
        for (const auto &call : calls())
            recipeOf.insert(call.args.value("id").toInt(), call.args.value("recipeId").toInt());
        QCOMPARE(calls().size(), firstRecipes > 1 ? 3 : 2);
        QCOMPARE(recipeOf, (QMap<int, int>{{kDish, firstRecipes > 1 ? 702 : 701}, {kDish + 1, 801}}));
        TestSupport::settlePoolWork();
    }

    // Another add refilled the shared chooser while this one's dialog was open: the accept adds
    // nothing, rather than this dish with the other one's modifiers.
    void chooserTakenByAnotherAdd()
    {
        QVERIFY(addRecipes(1));
        QVERIFY(addBaconExtra());
        start(QStringLiteral("create_receipt_item_clicked"), tile({{"is_mod", true}}));
        QTRY_VERIFY(prop("menupage.modif_dialog", "opened").toBool());
        auto *chooser = qobject_cast<RecipeChangeViewModel *>(m_menuPage->recipeChangeViewModel());
        QSignalSpy refilled(chooser, &QAbstractItemModel::modelReset);
        chooser->filterByMenuId(kDish + 1, 701, QStringLiteral("5"), QString());
        QVERIFY(refilled.wait(30000));
        emitOn("menupage.modif_dialog", "accepted");
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
    }

    // A reset of the shared chooser caused elsewhere while the action waits in another dialog adds nothing.
    void foreignChooserResetIgnored()
    {
        QVERIFY(addRecipes(2));
        start(QStringLiteral("create_receipt_item_clicked"), tile({{"is_mod", true}}));
        QTRY_VERIFY(prop("menupage.recipe_dialog", "opened").toBool());
        auto *chooser = qobject_cast<RecipeChangeViewModel *>(m_menuPage->recipeChangeViewModel());
        chooser->filterByMenuId(99, 1, QStringLiteral("5"), QString());
        QVERIFY(stillWaiting());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("menupage.modif_dialog", "openCount").toInt(), 0);
        emitOn("menupage.recipe_dialog", "rejected");
        QVERIFY(endedNormally());
    }
};

QTEST_MAIN(TestAddDish)
#include "tst_adddish.moc"
