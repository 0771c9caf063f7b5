#include "support/FlowTestCase.h"
#include "support/ItemFlowFixtures.h"
#include "support/MathFixtures.h"
#include "support/OrderFixtures.h"

#include "services/docsInBox/egais/DocsInBoxEgaisService.h"
#include "support/EgaisSwitch.h"

#include <QJsonArray>
#include <QTest>

using namespace ItemFlowFixtures;

// The modifier dialog's choices put on a line by name through the core: its
// modifier lines follow the choices, the line is re-priced from them with its
// discount, and the changed rows are stored and queued.
class TestReceiptItemRecipeFlow : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kFlow = QStringLiteral("change_receipt_item_recipe");
    static inline const QString kOrder = QStringLiteral("o1");
    enum : int { AddOption = 21, ChangeOption = 22, SubFreeOption = 23, ReadyTen = 17 };

    QVariantMap row(const QString &table, const QString &uuid) const { return rowOf(db(), table, "uuid", uuid); }

    static QJsonObject args(const QJsonArray &choices)
    {
        return {{"receiptItemUuid", "i1"}, {"modItems", QJsonObject{{"modItems", choices}}}};
    }
    static QJsonObject option(int id, double qty, int price)
    {
        return {{"recipeChangeToId", id}, {"qty", qty}, {"price", price}, {"stepQuantity", 1}};
    }
    static QJsonObject removal() { return {{"isRemoved", true}, {"remove_nomenclature_recipe_id", 31},
                                           {"remove_nomenclature_id", 41}}; }

    // The line of the item for an option, or its removed ingredient (option 0).
    QVariantMap lineOf(int option) const
    {
        QSqlQuery query(db());
        query.prepare(option == 0
                          ? "SELECT uuid FROM receipt_item_recipe_change WHERE receipt_item_uuid = 'i1' AND is_removed = 1"
                          : "SELECT uuid FROM receipt_item_recipe_change WHERE receipt_item_uuid = 'i1' "
                            "AND recipe_change_to_id = ?");
        if (option != 0)
            query.addBindValue(option);
        if (!query.exec() || !query.next())
            return {};
        return row("receipt_item_recipe_change", query.value(0).toString());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
        QVERIFY(openShift());
        QVERIFY(addOrder(kOrder, 1));
        QVERIFY(insert("receipt", receipt("r1", kOrder)));
        QVERIFY(insert("menu", menu(1, 30000, false)));
        QVERIFY(insert("recipe_change", recipeChange(1, "change")));
        QVERIFY(insert("recipe_change", recipeChange(2, "add")));
        QVERIFY(insert("recipe_change_to", recipeChangeTo(AddOption, 2, 5000)));
        QVERIFY(insert("recipe_change_to", recipeChangeTo(ChangeOption, 1, 2500)));
        QVERIFY(insert("recipe_change_to", recipeChangeTo(SubFreeOption, 2, 4000, true)));
        QVERIFY(insert("recipe", recipe(31, "rec-31", 0, 1)));
        QVERIFY(insert("nomenclature", nomenclature(41, "nom-41")));
        QVERIFY(insert("discount", discount(ReadyTen, "ready", "percent", 1000, 0)));
        QVERIFY(MathFixtures::loadModels(env()));
        env().order.set(OrderFixtures::readOrder(db(), kOrder));
    }
    void cleanup() { drop(); }

    // Each choice becomes, changes or keeps a line; the line is re-priced
    // from the lines' sum with its discount spread over them.
    void choices_data()
    {
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QList<QVariantMap>>("existing");
        QTest::addColumn<QJsonArray>("choices");
        QTest::addColumn<QList<int>>("expected"); // price, total, discount amount
        // option (0: the removed ingredient), price, total, discount amount, deleted
        QTest::addColumn<QList<QList<int>>>("lines");

        const QVariantMap plain = item("i1", "r1", 1, 30000, 1);
        const QVariantMap stored5000 = line("l1", "i1", AddOption, 5000, 1);
        QTest::newRow("a new option of 5000 twice")
            << plain << QList<QVariantMap>{} << QJsonArray{option(AddOption, 2, 5000)} << QList<int>{40000, 40000, 0}
            << QList<QList<int>>{{AddOption, 5000, 10000, 0, 0}};
        QTest::newRow("on a weighed half")
            << item("i1", "r1", 1, 30000, 0.5) << QList<QVariantMap>{} << QJsonArray{option(AddOption, 2, 5000)}
            << QList<int>{50000, 25000, 0} << QList<QList<int>>{{AddOption, 5000, 10000, 0, 0}};
        QTest::newRow("a replacement is priced per unit of the dish")
            << item("i1", "r1", 1, 30000, 2) << QList<QVariantMap>{} << QJsonArray{option(ChangeOption, 1, 3000)}
            << QList<int>{33000, 66000, 0} << QList<QList<int>>{{ChangeOption, 6000, 6000, 0, 0}};
        QTest::newRow("a sub-free option taken away costs nothing")
            << plain << QList<QVariantMap>{} << QJsonArray{option(SubFreeOption, -1, 4000)}
            << QList<int>{30000, 30000, 0} << QList<QList<int>>{{SubFreeOption, 0, 0, 0, 0}};
        QTest::newRow("an unchosen stored line is deleted")
            << item("i1", "r1", 1, 30000, 1, {{"price", 35000}, {"total", 35000}})
            << QList<QVariantMap>{stored5000} << QJsonArray{} << QList<int>{30000, 30000, 0}
            << QList<QList<int>>{{AddOption, 5000, 5000, 0, 1}};
        QTest::newRow("a new quantity of a stored option")
            << item("i1", "r1", 1, 30000, 1, {{"price", 35000}, {"total", 35000}})
            << QList<QVariantMap>{stored5000} << QJsonArray{option(AddOption, 3, 5000)}
            << QList<int>{45000, 45000, 0} << QList<QList<int>>{{AddOption, 5000, 15000, 0, 0}};
        QTest::newRow("a removed ingredient") << plain << QList<QVariantMap>{} << QJsonArray{removal()}
                                              << QList<int>{30000, 30000, 0} << QList<QList<int>>{{0, 0, 0, 0, 0}};
        QTest::newRow("a ready 10 % spread over the option")
            << item("i1", "r1", 1, 30000, 1, {{"discount_id", ReadyTen}, {"discount_amount", 3000}})
            << QList<QVariantMap>{} << QJsonArray{option(AddOption, 1, 5000)} << QList<int>{31500, 31500, 3500}
            << QList<QList<int>>{{AddOption, 4500, 4500, 500, 0}};
        QTest::newRow("a cash 2000 spread over the option")
            << item("i1", "r1", 1, 30000, 1, {{"discount_base_sum", 2000}, {"discount_amount", 2000}})
            << QList<QVariantMap>{} << QJsonArray{option(AddOption, 1, 5000)} << QList<int>{33000, 33000, 2000}
            << QList<QList<int>>{{AddOption, 4697, 4697, 303, 0}};
    }
    void choices()
    {
        QFETCH(QVariantMap, item);
        QFETCH(QList<QVariantMap>, existing);
        QFETCH(QJsonArray, choices);
        QFETCH(QList<int>, expected);
        QFETCH(QList<QList<int>>, lines);

        QVERIFY(insert("receipt_item", with(item, {{"in_work", 1}})));
        for (const QVariantMap &line : existing)
            QVERIFY(insert("receipt_item_recipe_change", line));

        QCOMPARE(dispatch(kFlow, args(choices)), QVariantList{});

        const QVariantMap stored = row("receipt_item", "i1");
        QCOMPARE(stored.value("price").toInt(), expected.at(0));
        QCOMPARE(stored.value("total").toInt(), expected.at(1));
        QCOMPARE(stored.value("discount_amount").toInt(), expected.at(2));
        QCOMPARE(stored.value("in_work").toInt(), 0);
        QVERIFY(stored.value("deleted_at").isNull());

        for (const QList<int> &expectedLine : lines) {
            const QVariantMap line = lineOf(expectedLine.at(0));
            QVERIFY2(!line.isEmpty(), qPrintable(QString::number(expectedLine.at(0))));
            QCOMPARE(line.value("price").toInt(), expectedLine.at(1));
            QCOMPARE(line.value("total").toInt(), expectedLine.at(2));
            QCOMPARE(line.value("discount_amount").toInt(), expectedLine.at(3));
            QCOMPARE(line.value("deleted_at").toLongLong() > 0, expectedLine.at(4) == 1);
            if (expectedLine.at(0) == 0) {
                QCOMPARE(line.value("removed_nomenclature_recipe_uuid").toString(), QStringLiteral("rec-31"));
                QCOMPARE(line.value("removed_nomenclature_uuid").toString(), QStringLiteral("nom-41"));
            }
        }
        const QList<QJsonObject> queuedLines = queued("receipt_item_recipe_change");
        QCOMPARE(queuedLines.size(), lines.size());
        const QList<QJsonObject> items = queued("receipt_item");
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().value("uuid").toString(), QStringLiteral("i1"));
        // A stored line changed in place keeps its uuid.
        if (!existing.isEmpty())
            QCOMPARE(queuedLines.first().value("uuid").toString(), QStringLiteral("l1"));
    }

    // Choices that match the stored lines, a removed ingredient included,
    // change nothing: nothing is written or queued.
    void sameChoicesWriteNothing()
    {
        QVERIFY(insert("receipt_item", item("i1", "r1", 1, 30000, 1, {{"price", 40000}, {"total", 40000}})));
        QVERIFY(insert("receipt_item_recipe_change", line("l1", "i1", AddOption, 5000, 2)));
        QVERIFY(insert("receipt_item_recipe_change",
                       line("l2", "i1", 0, 0, 0,
                            {{"is_removed", 1}, {"removed_nomenclature_recipe_uuid", "rec-31"},
                             {"removed_nomenclature_uuid", "nom-41"}})));
        const QVariantMap before = row("receipt_item", "i1");

        QCOMPARE(dispatch(kFlow, args({option(AddOption, 2, 5000), removal()})), QVariantList{});

        QCOMPARE(row("receipt_item", "i1"), before);
        QCOMPARE(queuedCount(), 0);
    }

    // Switched on, the integrator's outbox gets the changed line; switched
    // off (the default) it gets nothing.
    void integratorReport_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("switched off") << false;
        QTest::newRow("switched on") << true;
    }
    void integratorReport()
    {
        QFETCH(bool, enabled);
        auto *egais = qobject_cast<DocsInBoxEgaisService *>(core().services().docsInBoxEgaisService);
        QVERIFY(egais);
        EgaisSwitch::set(core().env(), egais, enabled);
        // The dish sells strong alcohol: only such items are reported.
        QVERIFY(insert("nomenclature", with(nomenclature(42, "nom-42"), {{"sale_specification", "strong_alcohol"}})));
        QVERIFY(exec(QStringLiteral("UPDATE menu SET nomenclature_id = 42 WHERE id = 1")));
        QVERIFY(insert("receipt_item", item("i1", "r1", 1, 30000, 1)));

        QCOMPARE(dispatch(kFlow, args({option(AddOption, 1, 5000)})), QVariantList{});

        QTRY_COMPARE(scalar("SELECT COUNT(*) FROM docs_in_box WHERE operation = 'change_item' "
                            "AND receipt_uuid = 'r1' AND receipt_item_uuid = 'i1'")
                         .toInt(),
                     enabled ? 1 : 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM docs_in_box").toInt(), enabled ? 1 : 0);
    }

    // Refusals answer [message, description] before anything is written.
    void refusals_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("description");

        const QVariantMap live = item("i1", "r1", 1, 30000, 1);
        QTest::newRow("unknown line") << "i-none" << live << false << "Внутренная ошибка приложения";
        QTest::newRow("no line named") << "" << live << false << "Внутренная ошибка приложения";
        QTest::newRow("retired line") << "i1" << with(live, {{"deleted_at", kCreated}}) << false
                                      << "Позиция уже удалена";
        QTest::newRow("line of no quantity") << "i1" << with(live, {{"quantity", 0}}) << false
                                             << "Количество должно быть больше нуля";
        QTest::newRow("paid order") << "i1" << live << true << "Заказ оплачен";
    }
    void refusals()
    {
        QFETCH(QString, uuid);
        QFETCH(QVariantMap, item);
        QFETCH(bool, paid);
        QFETCH(QString, description);

        QVERIFY(insert("receipt_item", item));
        if (paid)
            payCurrentOrder(env());
        QJsonObject arguments = args({option(AddOption, 1, 5000)});
        arguments.insert("receiptItemUuid", uuid);

        QCOMPARE(dispatch(kFlow, arguments), (QVariantList{"Невозможно изменить заказ!", description}));
        QCOMPARE(scalar("SELECT COUNT(*) FROM receipt_item_recipe_change").toInt(), 0);
        QCOMPARE(row("receipt_item", "i1").value("price").toInt(), 30000);
        QCOMPARE(queuedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReceiptItemRecipeFlow)
#include "tst_receiptitemrecipeflow.moc"
