#include "ActionTestCase.h"

#include "QmlAppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/RecipeChangeViewModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kDish = 31;
constexpr int kNomenclature = 310;
constexpr int kRecipe = 701;
constexpr int kEditOrderRight = 9;
constexpr auto kReceipt = "7e000000-0000-4000-8000-000000000001";
constexpr auto kLine = "1a000000-0000-4000-8000-000000000001";

// The line's own choice: bacon twice.
QJsonObject baconTwice()
{
    return {{"modItems", QJsonArray{QJsonObject{{"qty", 2.0},
                                                {"price", 5000},
                                                {"recipeChangeToId", 81},
                                                {"remove_nomenclature_recipe_id", 0},
                                                {"remove_nomenclature_id", 900},
                                                {"isRemoved", false},
                                                {"stepQuantity", 1.0}}}}};
}

// The chooser as the action finds it.
enum class Chooser { On, Off, Busy };
} // namespace
Q_DECLARE_METATYPE(Chooser)

// A receipt line's own actions on the menu page: changing its modifiers and
// repeating it. Both read the shared modifier chooser only once it has
// reloaded for this line.
class TestLineActions : public QObject, public ActionTestCase
{
    Q_OBJECT

    struct Page
    {
        Page(AppEnv *env, const PageServices &services)
            : qmlEnv(env, services.logicService), page(&qmlEnv, env, services, qmlEnv.receiptItemViewModel())
        {
            page.recipeChangeViewModel()->setEnabled(true);
        }
        QmlAppEnv qmlEnv;
        MenuPage page;
    };
    std::unique_ptr<Page> m_page;

    RecipeChangeViewModel *chooser() const { return m_page->page.recipeChangeViewModel(); }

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

    // The dish with one recipe and one extra, bacon at 50,00; the line took it twice.
    bool addDishAndLine()
    {
        return insertFilled(QStringLiteral("menu"), {{"id", kDish}, {"uuid", "menu-31"}, {"nomenclature_id", kNomenclature},
                                                     {"name", "Суп"}, {"price", 10000}, {"legal_entity_id", 1},
                                                     {"category_id", 4}})
               && insertFilled(QStringLiteral("recipe"), {{"id", kRecipe}, {"uuid", "recipe-1"}, {"nomenclature_id", kNomenclature},
                                                          {"name", "Порция"}, {"quantity_in", 1}, {"price", 10000},
                                                          {"is_active", 1}})
               && insertFilled(QStringLiteral("recipe_change_group_rule"),
                               {{"id", 1}, {"recipe_change_group_id", 5}, {"include_menu_id", kDish}})
               && insertFilled(QStringLiteral("recipe_change_group"), {{"id", 5}, {"name", "Добавки"}})
               && insertFilled(QStringLiteral("recipe_change"), {{"id", 80}, {"recipe_change_group_id", 5}, {"type", "add"},
                                                                 {"is_active", 1}, {"is_multiple", 0}, {"is_required", 0},
                                                                 {"name", "Добавка"}})
               && insertFilled(QStringLiteral("recipe_change_to"), {{"id", 81}, {"recipe_change_id", 80}, {"nomenclature_id", 900},
                                                                    {"price", 5000}, {"step_quantity", 1}, {"step_min", 1},
                                                                    {"step_max", 5}, {"is_active", 1}})
               && insertFilled(QStringLiteral("nomenclature"), {{"id", 900}, {"uuid", "nom-900"}, {"name", "Бекон"}})
               && insertFilled(QStringLiteral("receipt"), {{"uuid", kReceipt}, {"order_uuid", kOrder}, {"shift_uuid", kShift}})
               && insertFilled(QStringLiteral("receipt_item"), {{"uuid", kLine}, {"receipt_uuid", kReceipt}, {"menu_id", kDish},
                                                                {"recipe_id", kRecipe}, {"quantity", 1}, {"total", 20000}})
               && insertFilled(QStringLiteral("receipt_item_recipe_change"),
                               {{"uuid", "c0000000-0000-4000-8000-000000000001"}, {"receipt_item_uuid", kLine},
                                {"recipe_change_to_id", 81}, {"quantity", 2}});
    }

    // The chooser shows a new line of the dish, bacon not ticked, as after adding another one;
    // a busy chooser is still loading that new line when the action starts.
    bool chooserShowsAnotherLine(Chooser state)
    {
        QSignalSpy reset(chooser(), &QAbstractItemModel::modelReset);
        chooser()->filterByMenuId(kDish, kRecipe, QStringLiteral("5"), QString());
        // A read that is done before its answer is awaited resets the chooser at once.
        if (!QTest::qWaitFor([&reset] { return !reset.isEmpty(); }, 30000) || chooser()->rowCount() != 1
            || chooser()->data(chooser()->index(0, 0), RecipeChangeViewModel::IsCheckedRole).toBool())
            return false;
        chooser()->setEnabled(state != Chooser::Off);
        if (state == Chooser::Busy)
            chooser()->filterByMenuId(kDish, kRecipe, QStringLiteral("5"), QString());
        return true;
    }

    QJsonObject onlyRequest(const QString &flow)
    {
        const auto made = calls();
        if (made.size() != 1 || made.first().name != flow) {
            qWarning() << flowNames();
            return {};
        }
        return made.first().args;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        RecordedFlows::instance().stand(QStringLiteral("change_receipt_item_recipe"));
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        env().order.set(order);
        QVERIFY(addDishAndLine());
        m_page = std::make_unique<Page>(&env(), services());
        pages.menuPage = &m_page->page;
    }
    void cleanup()
    {
        dropActions();
        m_page.reset();
    }

    // The dialog opens on the line's own choice, whatever the chooser showed
    // before and also while it is switched off; Apply sends exactly that.
    void changeModifiers_data()
    {
        QTest::addColumn<Chooser>("chooserState");
        QTest::newRow("chooser on") << Chooser::On;
        QTest::newRow("chooser switched off") << Chooser::Off;
        QTest::newRow("chooser still loading another line") << Chooser::Busy;
    }

    void changeModifiers()
    {
        QFETCH(Chooser, chooserState);
        QVERIFY(chooserShowsAnotherLine(chooserState));
        start(QStringLiteral("change_recipe_change_clicked"), {{"uuid", kLine}, {"menuId", kDish}, {"recipeId", kRecipe}});
        QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.modif_dialog", "opened").toBool(), 30000);
        QCOMPARE(chooser()->data(chooser()->index(0, 0), RecipeChangeViewModel::IsCheckedRole).toBool(), true);
        emitOn("menupage.modif_dialog", "accepted");
        emitOn("menupage.modif_dialog", "accepted");
        QVERIFY(endedNormally(30000));
        QCOMPARE(onlyRequest("change_receipt_item_recipe"),
                 (QJsonObject{{"receiptItemUuid", kLine}, {"modItems", baconTwice()}}));
        QCOMPARE(prop("menupage.modif_dialog", "openCount").toInt(), 1);
    }

    // Cancel closes the dialog and sends nothing; the add-dish road's own
    // use of the shared dialog is not heard before this action opened it.
    void changeCancelled()
    {
        start(QStringLiteral("change_recipe_change_clicked"), {{"uuid", kLine}, {"menuId", kDish}, {"recipeId", kRecipe}});
        QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.modif_dialog", "opened").toBool(), 30000);
        emitOn("menupage.recipe_dialog", "rejected");
        QVERIFY(stillWaiting());
        emitOn("menupage.modif_dialog", "rejected");
        QVERIFY(endedNormally(30000));
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("menupage.modif_dialog", "opened").toBool(), false);
    }

    // Without its dish the chooser loads nothing: the action does not wait for it, and the
    // dialog never opens on what the chooser showed before.
    void withoutDishNothingWaits_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("flows");
        QTest::newRow("change") << "change_recipe_change_clicked" << QJsonObject{{"uuid", kLine}, {"recipeId", kRecipe}}
                                << QStringList();
        QTest::newRow("repeat") << "repiet_item_clicked"
                                << QJsonObject{{"itemUuid", kLine}, {"recipeId", kRecipe}, {"isMod", true}}
                                << QStringList{"create_receipt_item"};
    }

    void withoutDishNothingWaits()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, flows);
        QVERIFY(chooserShowsAnotherLine(Chooser::On));
        start(action, args);
        QVERIFY(endedNormally(30000));
        QCOMPARE(flowNames(), flows);
        QCOMPARE(prop("menupage.modif_dialog", "openCount").toInt(), 0);
        if (flows.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "shown").toInt(), 1, 30000);
        else
            QCOMPARE(calls().first().args.value("modItems").toObject(), (QJsonObject{{"modItems", QJsonArray()}}));
    }

    // A repeat sends one piece, or the same weight, with the line's own choice.
    void repeat_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<Chooser>("chooserState");
        QTest::addColumn<QJsonObject>("request");
        const QJsonObject line{{"itemUuid", kLine}, {"quantity", 3}, {"recipeId", kRecipe}, {"menuId", kDish},
                               {"isMod", false}, {"isBulk", false}};
        QJsonObject withMods = line;
        withMods.insert("isMod", true);
        QJsonObject weighed = line;
        weighed.insert("isBulk", true);
        weighed.insert("quantity", 0.35);
        QTest::newRow("a piece: qty 1, not 3") << line << Chooser::On
                                               << QJsonObject{{"id", kDish}, {"isMod", false}, {"qty", 1.0},
                                                              {"recipeId", kRecipe}, {"modItems", QJsonObject()}};
        QTest::newRow("weighed: the same weight") << weighed << Chooser::On
                                                  << QJsonObject{{"id", kDish}, {"isMod", false}, {"qty", 0.35},
                                                                 {"recipeId", kRecipe}, {"modItems", QJsonObject()}};
        const QJsonObject sameChoice{{"id", kDish}, {"isMod", true}, {"qty", 1.0}, {"recipeId", kRecipe},
                                     {"modItems", baconTwice()}};
        QTest::newRow("modifiers: the line's, not the chooser's") << withMods << Chooser::On << sameChoice;
        QTest::newRow("modifiers, chooser switched off") << withMods << Chooser::Off << sameChoice;
        QTest::newRow("modifiers, chooser still loading another line") << withMods << Chooser::Busy << sameChoice;
    }

    void repeat()
    {
        QFETCH(QJsonObject, args);
        QFETCH(Chooser, chooserState);
        QFETCH(QJsonObject, request);
        QVERIFY(chooserShowsAnotherLine(chooserState));
        start(QStringLiteral("repiet_item_clicked"), args);
        QVERIFY(endedNormally(30000));
        QCOMPARE(onlyRequest("create_receipt_item"), request);
        // The line's card was locked while the dish was added, and is usable again.
        QTRY_COMPARE_WITH_TIMEOUT(prop("menupage.receipt_item_info_dialog", "disabledCount").toInt(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(prop("menupage.receipt_item_info_dialog", "blocked").toBool(), false, 30000);
    }

    // Neither action goes on without the right to edit the order, nor on an
    // order that may not be changed; the user learns why.
    void refused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("shownTitle");
        const QJsonObject change{{"uuid", kLine}, {"menuId", kDish}, {"recipeId", kRecipe}};
        const QJsonObject repeat{{"itemUuid", kLine}, {"quantity", 1}, {"recipeId", kRecipe}, {"menuId", kDish},
                                 {"isMod", true}, {"isBulk", false}};
        QTest::newRow("change, no right") << "change_recipe_change_clicked" << change << false << "Недостаточно прав";
        QTest::newRow("change, order paid") << "change_recipe_change_clicked" << change << true
                                            << "Невозможно изменить заказ!";
        QTest::newRow("repeat, no right") << "repiet_item_clicked" << repeat << false << "Недостаточно прав";
        QTest::newRow("repeat, order paid") << "repiet_item_clicked" << repeat << true << "Невозможно изменить заказ!";
    }

    void refused()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(bool, paid);
        QFETCH(QString, shownTitle);
        if (paid) {
            Order order = env().order.value();
            order.is_paid = true;
            env().order.set(order);
        } else {
            logInWith(allowedBut(kEditOrderRight, QLatin1Char('d')));
        }
        start(action, args);
        QVERIFY(endedNormally(30000));
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("menupage.modif_dialog", "openCount").toInt(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "text").toString(), shownTitle, 30000);
    }

    // A failed flow is shown with its words and ends the action.
    void flowFailureShown_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("flow");
        QTest::newRow("change") << "change_recipe_change_clicked"
                                << QJsonObject{{"uuid", kLine}, {"menuId", kDish}, {"recipeId", kRecipe}}
                                << "change_receipt_item_recipe";
        QTest::newRow("repeat") << "repiet_item_clicked"
                                << QJsonObject{{"itemUuid", kLine}, {"recipeId", kRecipe}, {"menuId", kDish}}
                                << "create_receipt_item";
    }

    void flowFailureShown()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, flow);
        RecordedFlows::instance().answer(flow, {"Невозможно изменить позицию", "Позиция удалена"});
        start(action, args);
        if (flow == "change_receipt_item_recipe") {
            QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.modif_dialog", "opened").toBool(), 30000);
            emitOn("menupage.modif_dialog", "accepted");
        }
        QVERIFY(endedNormally(30000));
        QCOMPARE(flowNames(), QStringList{flow});
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "text").toString(),
                                  QStringLiteral("Невозможно изменить позицию"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(prop("menupage.receipt_item_info_dialog", "blocked").toBool(), false, 30000);
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Позиция удалена"));
    }
};

QTEST_MAIN(TestLineActions)
#include "tst_lineactions.moc"
