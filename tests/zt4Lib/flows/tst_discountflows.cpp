#include "support/DiscountFlowTestCase.h"

#include "services/docsInBox/egais/DocsInBoxEgaisService.h"
#include "support/EgaisSwitch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace ItemFlowFixtures;

// What a line should hold after a flow.
struct ItemExpect
{
    QString uuid;
    int discount = 0; // discount_amount (discount_receipt for receipt discounts)
    int price = 0;
    int total = 0;
    int discountId = 0;
    double basePercent = 0;
    int baseSum = 0;
};
// What a modifier line should hold after a flow.
struct LineExpect
{
    QString uuid;
    int discount = 0; // discount_amount (discount_receipt_amount for receipt discounts)
    int price = 0;
    int total = 0;
};
Q_DECLARE_METATYPE(ItemExpect)
Q_DECLARE_METATYPE(LineExpect)

// The discount flows dispatched by name through the core on a migrated point
// database: the stored lines, modifier lines and receipts, the changes queued
// for the back office and the reports to the EGAIS integrator.
class TestDiscountFlows : public QObject, public DiscountFlowTestCase
{
    Q_OBJECT

    static QString call(const RecordingEgaisService::Call &c)
    {
        if (c.operation == QStringLiteral("receipts"))
            return QStringLiteral("receipts %1 / %2").arg(c.receipts.join(QLatin1Char(',')), c.items.join(QLatin1Char(',')));
        return QStringLiteral("%1 %2 %3 %4").arg(c.operation).arg(c.nomenclatureId).arg(c.itemUuid, c.receiptUuid);
    }
    QStringList calls() const
    {
        QStringList answer;
        for (const RecordingEgaisService::Call &c : egais().calls())
            answer << call(c);
        return answer;
    }

    void runSetup(const QStringList &setup)
    {
        for (const QString &sql : setup)
            QVERIFY(exec(sql));
        // The environment takes an order as changed by its update time.
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET updated_at = updated_at + 1")));
        selectOrder(env().order.value().uuid);
    }

    void checkItem(const ItemExpect &expected, const QString &discountColumn = QStringLiteral("discount_amount"))
    {
        const QVariantMap stored = row(QStringLiteral("receipt_item"), expected.uuid);
        QVERIFY2(!stored.isEmpty(), qPrintable(expected.uuid));
        const QString what = expected.uuid;
        QCOMPARE(QStringLiteral("%1 %2").arg(what).arg(stored.value(discountColumn).toInt()),
                 QStringLiteral("%1 %2").arg(what).arg(expected.discount));
        QCOMPARE(QStringLiteral("%1 price %2").arg(what).arg(stored.value("price").toInt()),
                 QStringLiteral("%1 price %2").arg(what).arg(expected.price));
        QCOMPARE(QStringLiteral("%1 total %2").arg(what).arg(stored.value("total").toInt()),
                 QStringLiteral("%1 total %2").arg(what).arg(expected.total));
        if (discountColumn == QStringLiteral("discount_amount")) {
            QCOMPARE(stored.value("discount_id").toInt(), expected.discountId);
            QCOMPARE(stored.value("discount_base_percent").toDouble(), expected.basePercent);
            QCOMPARE(stored.value("discount_base_sum").toInt(), expected.baseSum);
        }
    }

    void checkLine(const LineExpect &expected, const QString &discountColumn)
    {
        const QVariantMap stored = row(QStringLiteral("receipt_item_recipe_change"), expected.uuid);
        QVERIFY2(!stored.isEmpty(), qPrintable(expected.uuid));
        QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                     .arg(expected.uuid)
                     .arg(stored.value(discountColumn).toInt())
                     .arg(stored.value("price").toInt())
                     .arg(stored.value("total").toInt()),
                 QStringLiteral("%1 %2 %3 %4")
                     .arg(expected.uuid)
                     .arg(expected.discount)
                     .arg(expected.price)
                     .arg(expected.total));
    }

    // The columns every item-flow case has.
    static void itemColumns()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QList<ItemExpect>>("items");
        QTest::addColumn<QList<LineExpect>>("lines");
        QTest::addColumn<QStringList>("reports");
    }

    // Dispatches the case's flow; exactly the expected lines are rewritten and queued.
    void runItemCase(const QString &flow)
    {
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, setup);
        QFETCH(bool, grouped);
        QFETCH(QList<ItemExpect>, items);
        QFETCH(QList<LineExpect>, lines);
        QFETCH(QStringList, reports);

        runSetup(setup);
        TermianlConfig terminal = env().terminalConfig.value();
        terminal.is_group_receipt_item = grouped;
        env().terminalConfig.set(terminal);

        QCOMPARE(dispatch(flow, args), QVariantList{});

        QStringList expectedUuids;
        for (const ItemExpect &expected : items) {
            checkItem(expected);
            expectedUuids << expected.uuid;
        }
        for (const LineExpect &expected : lines)
            checkLine(expected, QStringLiteral("discount_amount"));
        std::sort(expectedUuids.begin(), expectedUuids.end());
        QCOMPARE(queuedUuids(QStringLiteral("receipt_item")), expectedUuids);
        QCOMPARE(queued(QStringLiteral("receipt_item_recipe_change")).size(), lines.size());
        QCOMPARE(calls(), reports);
    }

    QStringList queuedUuids(const QString &table) const
    {
        QStringList uuids;
        for (const QJsonObject &body : queued(table))
            uuids << body.value(QStringLiteral("uuid")).toString();
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }

    static QSet<QString> keys(const QJsonObject &body)
    {
        const QStringList list = body.keys();
        return QSet<QString>(list.cbegin(), list.cend());
    }

    // A receipt "r3" of the second order holding one line per amount, made current.
    void fillOtherOrder(const QList<QList<double>> &lines)
    {
        QVERIFY(insert("receipt", receipt("r3", kOtherOrder)));
        int n = 0;
        for (const QList<double> &spec : lines) {
            ++n;
            const int price = int(spec.at(0));
            const double quantity = spec.at(1);
            const int discount = int(spec.at(2));
            QVERIFY(insert("receipt_item",
                           item(QStringLiteral("q%1").arg(n), "r3", PieceDish, price, quantity,
                                {{"discount_amount", discount},
                                 {"total", qint64(price * quantity) - discount},
                                 {"created_at", kCreated + n}})));
        }
        selectOrder(kOtherOrder);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The table's own rows, before any test routes them through its integrator.
        const QStringList names = FlowFactory::names();
        for (const char *key : {"change_discount_receipt_item", "change_free_discount_receipt_item",
                                "change_discount_receipt", "change_free_discount_receipt", "change_free_price_item",
                                "undo_discount_receipt", "undo_discount_item"})
            QVERIFY2(names.contains(QLatin1String(key)), key);
    }
    void init() { QVERIFY(setUpDiscounts()); }
    void cleanup() { tearDownDiscounts(); }

    void readyItem_data()
    {
        itemColumns();
        const auto ready = [](const char *uuid, int id) { return QJsonObject{{"uuid", uuid}, {"id", id}}; };
        QTest::newRow("group of the dish, 10 %: the kopeck left goes to the first line")
            << "i-p2" << ready("i-p2", ReadyTen) << QStringList{} << true
            << QList<ItemExpect>{{"i-p1", 34, 299, 299, ReadyTen, 1000, 0},
                                 {"i-p2", 33, 300, 300, ReadyTen, 1000, 0},
                                 {"i-p3", 33, 300, 300, ReadyTen, 1000, 0}}
            << QList<LineExpect>{} << QStringList{};
        // 12,5 % of 333 is 41,625: 42 each, 125 of the 999, the kopeck over comes off the first.
        QTest::newRow("1250 applies 12,5 % and records 1250")
            << "i-p1" << ready("i-p1", ReadyTwelveAndHalf) << QStringList{} << true
            << QList<ItemExpect>{{"i-p1", 41, 292, 292, ReadyTwelveAndHalf, 1250, 0},
                                 {"i-p2", 42, 291, 291, ReadyTwelveAndHalf, 1250, 0},
                                 {"i-p3", 42, 291, 291, ReadyTwelveAndHalf, 1250, 0}}
            << QList<LineExpect>{} << QStringList{};
        // 0,99 % of 333 is 3,30: 3 each, 10 of the 999, the kopeck short goes to the first.
        QTest::newRow("99 applies 0,99 %")
            << "i-p1" << ready("i-p1", ReadyBelowOne) << QStringList{} << true
            << QList<ItemExpect>{{"i-p1", 4, 329, 329, ReadyBelowOne, 99, 0},
                                 {"i-p2", 3, 330, 330, ReadyBelowOne, 99, 0},
                                 {"i-p3", 3, 330, 330, ReadyBelowOne, 99, 0}}
            << QList<LineExpect>{} << QStringList{};
        QTest::newRow("a fixed sum on a group: every line the whole sum")
            << "i-p1" << ready("i-p1", ReadyHundred) << QStringList{} << true
            << QList<ItemExpect>{{"i-p1", 100, 233, 233, ReadyHundred, 0, 100},
                                 {"i-p2", 100, 233, 233, ReadyHundred, 0, 100},
                                 {"i-p3", 100, 233, 233, ReadyHundred, 0, 100}}
            << QList<LineExpect>{} << QStringList{};
        QTest::newRow("grouping switched off: the one line")
            << "i-p1" << ready("i-p1", ReadyTen) << QStringList{} << false
            << QList<ItemExpect>{{"i-p1", 33, 300, 300, ReadyTen, 1000, 0}} << QList<LineExpect>{} << QStringList{};
        QTest::newRow("modifiers take their share: 38 of 380, lines 5 and 3")
            << "i-m1" << ready("i-m1", ReadyTen) << QStringList{} << true
            << QList<ItemExpect>{{"i-m1", 38, 342, 342, ReadyTen, 1000, 0}}
            << QList<LineExpect>{{"l-m1", 5, 45, 45}, {"l-m2", 3, 27, 27}, {"l-m3", 0, 0, 0}} << QStringList{};
        QTest::newRow("a fixed sum on a marked line, at the minimum price or above")
            << "i-k1" << ready("i-k1", ReadyFixed) << QStringList{} << true
            << QList<ItemExpect>{{"i-k1", 15000, 35000, 35000, ReadyFixed, 0, 15000}} << QList<LineExpect>{}
            << QStringList{};
        QTest::newRow("\"Percent\" is a fixed sum")
            << "i-k1" << ready("i-k1", OtherCase) << QStringList{} << true
            << QList<ItemExpect>{{"i-k1", 700, 49300, 49300, OtherCase, 0, 700}} << QList<LineExpect>{}
            << QStringList{};
        QTest::newRow("an unknown discount is a sum of 0 under its id")
            << "i-k1" << ready("i-k1", 99) << QStringList{} << true
            << QList<ItemExpect>{{"i-k1", 0, 50000, 50000, 99, 0, 0}} << QList<LineExpect>{} << QStringList{};
        QTest::newRow("a weighed line alone, priced per kilo")
            << "i-w1" << ready("i-w1", ReadyTen) << QStringList{} << true
            << QList<ItemExpect>{{"i-w1", 600, 10800, 5400, ReadyTen, 1000, 0}} << QList<LineExpect>{}
            << QStringList{};
        QTest::newRow("the minimum is the whole amount, not the unit price")
            << "i-p1" << ready("i-p1", ReadyTen)
            << QStringList{"UPDATE menu SET min_price = 95 WHERE id = 101",
                           "UPDATE receipt_item SET menu_price = 100, quantity = 3, total = 300 WHERE uuid = 'i-p1'",
                           "DELETE FROM receipt_item WHERE uuid IN ('i-p2', 'i-p3')"}
            << true << QList<ItemExpect>{{"i-p1", 30, 90, 270, ReadyTen, 1000, 0}} << QList<LineExpect>{}
            << QStringList{};
        QTest::newRow("strong alcohol is reported once")
            << "i-v1" << ready("i-v1", ReadyTen) << QStringList{} << true
            << QList<ItemExpect>{{"i-v1", 2500, 22500, 22500, ReadyTen, 1000, 0}} << QList<LineExpect>{}
            << QStringList{"change 3 i-v1 r2"};
    }
    void readyItem() { runItemCase(QStringLiteral("change_discount_receipt_item")); }

    void freeItem_data()
    {
        itemColumns();
        const auto free = [](const char *uuid, const char *type, int value) {
            return QJsonObject{{"uuid", uuid}, {"type", type}, {"value", value}};
        };
        QTest::newRow("group, 10 %: 34 33 33, recorded as 1000")
            << "i-p3" << free("i-p3", "percent", 10) << QStringList{} << true
            << QList<ItemExpect>{{"i-p1", 34, 299, 299, 0, 1000, 0},
                                 {"i-p2", 33, 300, 300, 0, 1000, 0},
                                 {"i-p3", 33, 300, 300, 0, 1000, 0}}
            << QList<LineExpect>{} << QStringList{};
        QTest::newRow("\"Percent\" is an amount in kopecks, whole on every line")
            << "i-p1" << free("i-p1", "Percent", 12) << QStringList{} << true
            << QList<ItemExpect>{{"i-p1", 12, 321, 321, 0, 0, 12},
                                 {"i-p2", 12, 321, 321, 0, 0, 12},
                                 {"i-p3", 12, 321, 321, 0, 0, 12}}
            << QList<LineExpect>{} << QStringList{};
        QTest::newRow("no value: a discount of 0")
            << "i-k1" << QJsonObject{{"uuid", "i-k1"}, {"type", "cash"}} << QStringList{} << true
            << QList<ItemExpect>{{"i-k1", 0, 50000, 50000, 0, 0, 0}} << QList<LineExpect>{} << QStringList{};
        QTest::newRow("modifiers share a percent")
            << "i-m1" << free("i-m1", "percent", 10) << QStringList{} << true
            << QList<ItemExpect>{{"i-m1", 38, 342, 342, 0, 1000, 0}}
            << QList<LineExpect>{{"l-m1", 5, 45, 45}, {"l-m2", 3, 27, 27}, {"l-m3", 0, 0, 0}} << QStringList{};
        QTest::newRow("modifiers share an amount by the unit price")
            << "i-m1" << free("i-m1", "cash", 38) << QStringList{} << true
            << QList<ItemExpect>{{"i-m1", 38, 342, 342, 0, 0, 38}}
            << QList<LineExpect>{{"l-m1", 5, 45, 45}, {"l-m2", 3, 27, 27}, {"l-m3", 0, 0, 0}} << QStringList{};
        QTest::newRow("an amount above the line: free, modifiers left whole")
            << "i-m1" << free("i-m1", "cash", 1000) << QStringList{} << true
            << QList<ItemExpect>{{"i-m1", 1000, 0, 0, 0, 0, 1000}}
            << QList<LineExpect>{{"l-m1", 0, 50, 50}, {"l-m2", 0, 30, 30}, {"l-m3", 0, 0, 0}} << QStringList{};
        QTest::newRow("a line of no quantity stores no unit price")
            << "i-k1" << free("i-k1", "percent", 10)
            << QStringList{"UPDATE receipt_item SET quantity = 0 WHERE uuid = 'i-k1'"} << true
            << QList<ItemExpect>{{"i-k1", 0, 0, 0, 0, 1000, 0}} << QList<LineExpect>{} << QStringList{};
        // Стейк 2 шт at 890,00: a stock item without a specification is plain goods too.
        const QStringList steak{"UPDATE menu SET price = 89000 WHERE id = 101",
                                "UPDATE receipt_item SET menu_price = 89000, price = 89000, total = 89000 "
                                "WHERE uuid IN ('i-p1', 'i-p2')",
                                "DELETE FROM receipt_item WHERE uuid = 'i-p3'"};
        for (const char *specification : {"NULL", "''", "'simple'"}) {
            QTest::newRow(qPrintable(QStringLiteral("Стейк 2 шт, 15 %, specification %1").arg(specification)))
                << "i-p2" << free("i-p2", "percent", 15)
                << (steak + QStringList{QStringLiteral("UPDATE nomenclature SET sale_specification = %1 WHERE id = 1")
                                            .arg(specification)})
                << true
                << QList<ItemExpect>{{"i-p1", 13350, 75650, 75650, 0, 1500, 0},
                                     {"i-p2", 13350, 75650, 75650, 0, 1500, 0}}
                << QList<LineExpect>{} << QStringList{};
        }
        QTest::newRow("strong alcohol above its amount, reported")
            << "i-v1" << free("i-v1", "cash", 50000) << QStringList{} << true
            << QList<ItemExpect>{{"i-v1", 50000, 0, 0, 0, 0, 50000}} << QList<LineExpect>{}
            << QStringList{"change 3 i-v1 r2"};
    }
    void freeItem() { runItemCase(QStringLiteral("change_free_discount_receipt_item")); }

    void freePrice_data()
    {
        itemColumns();
        const auto price = [](const char *uuid, int value) { return QJsonObject{{"uuid", uuid}, {"value", value}}; };
        QTest::newRow("below the menu price") << "i-k1" << price("i-k1", 45000) << QStringList{} << true
                                              << QList<ItemExpect>{{"i-k1", 5000, 45000, 45000, 0, 0, 5000}}
                                              << QList<LineExpect>{} << QStringList{};
        QTest::newRow("above the menu price: a negative discount")
            << "i-k1" << price("i-k1", 55000) << QStringList{} << true
            << QList<ItemExpect>{{"i-k1", -5000, 55000, 55000, 0, 0, -5000}} << QList<LineExpect>{} << QStringList{};
        QTest::newRow("equal to the minimum") << "i-k1" << price("i-k1", 30000) << QStringList{} << true
                                              << QList<ItemExpect>{{"i-k1", 20000, 30000, 30000, 0, 0, 20000}}
                                              << QList<LineExpect>{} << QStringList{};
        QTest::newRow("with a recipe price, two units")
            << "i-k1" << price("i-k1", 15000)
            << QStringList{"UPDATE menu SET min_price = 0 WHERE id = 104",
                           "UPDATE receipt_item SET menu_price = 20000, recipe_price = 3000, quantity = 2 "
                           "WHERE uuid = 'i-k1'"}
            << true << QList<ItemExpect>{{"i-k1", 10000, 18000, 36000, 0, 0, 10000}} << QList<LineExpect>{}
            << QStringList{};
        QTest::newRow("the group of the dish") << "i-p2" << price("i-p2", 300) << QStringList{} << true
                                               << QList<ItemExpect>{{"i-p1", 33, 300, 300, 0, 0, 33},
                                                                    {"i-p2", 33, 300, 300, 0, 0, 33},
                                                                    {"i-p3", 33, 300, 300, 0, 0, 33}}
                                               << QList<LineExpect>{} << QStringList{};
        QTest::newRow("the group of a dish whose stock item has no specification")
            << "i-p2" << price("i-p2", 300)
            << QStringList{"UPDATE nomenclature SET sale_specification = NULL WHERE id = 1"} << true
            << QList<ItemExpect>{{"i-p1", 33, 300, 300, 0, 0, 33},
                                 {"i-p2", 33, 300, 300, 0, 0, 33},
                                 {"i-p3", 33, 300, 300, 0, 0, 33}}
            << QList<LineExpect>{} << QStringList{};
        QTest::newRow("grouping switched off") << "i-p2" << price("i-p2", 300) << QStringList{} << false
                                               << QList<ItemExpect>{{"i-p2", 33, 300, 300, 0, 0, 33}}
                                               << QList<LineExpect>{} << QStringList{};
        QTest::newRow("a line with modifiers keeps charging them")
            << "i-m1" << price("i-m1", 200) << QStringList{} << true
            << QList<ItemExpect>{{"i-m1", 100, 280, 280, 0, 0, 100}} << QList<LineExpect>{} << QStringList{};
        QTest::newRow("strong alcohol, reported") << "i-v1" << price("i-v1", 20000) << QStringList{} << true
                                                  << QList<ItemExpect>{{"i-v1", 5000, 20000, 20000, 0, 0, 5000}}
                                                  << QList<LineExpect>{} << QStringList{"change 3 i-v1 r2"};
    }
    void freePrice() { runItemCase(QStringLiteral("change_free_price_item")); }

    // A like line with modifiers in the group keeps charging them, whichever
    // flow rewrites the group; its modifier lines are left as they were.
    void groupKeepsModifiers_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<int>("discount");
        QTest::newRow("ready 10 %") << "change_discount_receipt_item" << QJsonObject{{"uuid", "i-p1"}, {"id", ReadyTen}}
                                    << 33;
        QTest::newRow("free 10 %") << "change_free_discount_receipt_item"
                                   << QJsonObject{{"uuid", "i-p1"}, {"type", "percent"}, {"value", 10}} << 33;
        QTest::newRow("free price 300") << "change_free_price_item" << QJsonObject{{"uuid", "i-p1"}, {"value", 300}}
                                        << 33;
    }
    void groupKeepsModifiers()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(int, discount);
        QVERIFY(insert("receipt_item", item("i-p4", "r1", PieceDish, 333, 1,
                                            {{"is_recipe_change", 1}, {"price", 433}, {"total", 433},
                                             {"created_at", kCreated + 4}})));
        QVERIFY(insert("receipt_item_recipe_change", line("l-p4", "i-p4", 1, 100, 1)));

        QCOMPARE(dispatch(flow, args), QVariantList{});

        QCOMPARE(intOf("receipt_item", "i-p4", "discount_amount"), discount);
        QCOMPARE(intOf("receipt_item", "i-p4", "total"), 333 + 100 - discount);
        QCOMPARE(intOf("receipt_item", "i-p4", "price"), 333 + 100 - discount);
        QCOMPARE(intOf("receipt_item_recipe_change", "l-p4", "total"), 100);
        QCOMPARE(queued("receipt_item").size(), 4);
    }

    // The queued changes carry exactly the written fields, items first,
    // then modifier lines, then receipts; the engine spreads the order's
    // receipt discount again and the receipts add up their lines' shares.
    void queuedChanges_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("itemFields");
        QTest::addColumn<QStringList>("lineFields");
        QTest::addColumn<QStringList>("receiptFields");
        const QStringList base{"uuid", "created_at", "updated_at"};
        const QStringList receiptFields =
            base + QStringList{"discount_amount", "discount_base_percent", "discount_base_sum", "discount_id"};
        QTest::newRow("ready item discount")
            << "change_discount_receipt_item" << QJsonObject{{"uuid", "i-m1"}, {"id", ReadyTen}}
            << base + QStringList{"discount_amount", "discount_id", "price", "total", "discount_base_percent",
                                  "discount_base_sum", "discount_receipt"}
            << base + QStringList{"discount_amount", "total", "price", "discount_receipt_amount"} << receiptFields;
        QTest::newRow("ready receipt discount")
            << "change_discount_receipt" << QJsonObject{{"id", ReadyTen}}
            << base + QStringList{"discount_receipt", "price", "total"}
            << base + QStringList{"discount_receipt_amount", "total", "price"} << receiptFields;
        QTest::newRow("undo of the receipt discount")
            << "undo_discount_receipt" << QJsonObject{} << base + QStringList{"discount_receipt", "price", "total"}
            << base + QStringList{"discount_receipt_amount", "total", "price"} << receiptFields;
    }
    void queuedChanges()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, itemFields);
        QFETCH(QStringList, lineFields);
        QFETCH(QStringList, receiptFields);
        QVERIFY(putReceiptDiscount(ReadyFive, 0, 0));
        QVERIFY(exec("UPDATE receipt SET discount_base_percent = 500"));
        selectOrder(kOrder);
        const qlonglong queuedBefore = scalar("SELECT COALESCE(MAX(id), 0) FROM sync").toLongLong();
        const QString rowNumbers = QStringLiteral(
            "SELECT uuid || ':' || rowid FROM receipt_item UNION ALL SELECT uuid || ':' || rowid FROM "
            "receipt_item_recipe_change UNION ALL SELECT uuid || ':' || rowid FROM receipt ORDER BY 1");
        const QStringList numbered = rows(rowNumbers);

        QCOMPARE(dispatch(flow, args), QVariantList{});

        // Each changed row is queued once, and stored as it was queued, in its place.
        QCOMPARE(rows(rowNumbers), numbered);
        {
            QSqlQuery query(db());
            QVERIFY(query.prepare(QStringLiteral("SELECT name, entity_uuid, body FROM sync WHERE id > ?")));
            query.addBindValue(queuedBefore);
            QVERIFY(query.exec());
            QSet<QString> seen;
            while (query.next()) {
                const QString table = query.value(0).toString();
                const QString uuid = query.value(1).toString();
                QVERIFY2(!seen.contains(table + uuid), qPrintable(uuid));
                seen.insert(table + uuid);
                const QJsonObject body = QJsonDocument::fromJson(query.value(2).toByteArray()).object();
                QCOMPARE(body.value(QStringLiteral("uuid")).toString(), uuid);
                const QVariantMap stored = row(table, uuid);
                for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
                    const QVariant value = stored.value(it.key());
                    const QByteArray what = (table + QLatin1Char('.') + it.key()).toUtf8();
                    if (it->isNull())
                        QVERIFY2(value.isNull(), what.constData());
                    else if (it->isBool())
                        QVERIFY2(value.toBool() == it->toBool(), what.constData());
                    else if (it->isDouble())
                        QVERIFY2(value.toDouble() == it->toDouble(), what.constData());
                    else
                        QVERIFY2(value.toString() == it->toString(), what.constData());
                }
            }
            QVERIFY(!seen.isEmpty());
        }

        const QStringList tables = queuedTables();
        QVERIFY(!tables.isEmpty());
        QCOMPARE(tables.first(), QStringLiteral("receipt_item"));
        QCOMPARE(tables.last(), QStringLiteral("receipt"));
        const qsizetype lastItem = tables.lastIndexOf(QStringLiteral("receipt_item"));
        QCOMPARE(tables.indexOf(QStringLiteral("receipt_item_recipe_change")), lastItem + 1);
        QCOMPARE(tables.indexOf(QStringLiteral("receipt")),
                 tables.lastIndexOf(QStringLiteral("receipt_item_recipe_change")) + 1);

        const auto fields = [](const QStringList &list) { return QSet<QString>(list.cbegin(), list.cend()); };
        QCOMPARE(keys(queuedBody("receipt_item", "i-m1")), fields(itemFields));
        QCOMPARE(keys(queuedBody("receipt_item_recipe_change", "l-m1")), fields(lineFields));
        for (const QJsonObject &body : queued("receipt"))
            QCOMPARE(keys(body), fields(receiptFields));

        // Each receipt holds the sum of its live lines' shares.
        for (const QString &receipt : {QStringLiteral("r1"), QStringLiteral("r2")}) {
            const int shares =
                scalar("SELECT COALESCE(SUM(discount_receipt), 0) FROM receipt_item WHERE receipt_uuid = ? "
                       "AND deleted_at IS NULL",
                       {receipt})
                    .toInt();
            QCOMPARE(intOf("receipt", receipt, "discount_amount"), shares);
        }
    }

    // The order's discount spread over the lines of one receipt, worked by hand.
    void receiptDiscount_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QList<QList<double>>>("lines"); // menu price, quantity, line discount
        QTest::addColumn<QList<ItemExpect>>("items"); // share, price, total
        QTest::addColumn<QList<int>>("receipt"); // discount_amount, base percent, base sum, discount id

        const QString ready = QStringLiteral("change_discount_receipt");
        const QString free = QStringLiteral("change_free_discount_receipt");
        QTest::newRow("ready 1 ₽ over 10 and 20 ₽: +1 to the first")
            << ready << QJsonObject{{"id", ReadyHundred}} << QList<QList<double>>{{1000, 1, 0}, {2000, 1, 0}}
            << QList<ItemExpect>{{"q1", 34, 966, 966}, {"q2", 66, 1934, 1934}} << QList<int>{100, 0, 100, ReadyHundred};
        QTest::newRow("ready 1 ₽ over 333, 333 and 334")
            << ready << QJsonObject{{"id", ReadyHundred}}
            << QList<QList<double>>{{333, 1, 0}, {333, 1, 0}, {334, 1, 0}}
            << QList<ItemExpect>{{"q1", 34, 299, 299}, {"q2", 33, 300, 300}, {"q3", 33, 301, 301}}
            << QList<int>{100, 0, 100, ReadyHundred};
        QTest::newRow("ready 1250 applies 12,5 % and the receipt records 1250")
            << ready << QJsonObject{{"id", ReadyTwelveAndHalf}} << QList<QList<double>>{{1000, 1, 0}, {2000, 1, 0}}
            << QList<ItemExpect>{{"q1", 125, 875, 875}, {"q2", 250, 1750, 1750}}
            << QList<int>{375, 1250, 0, ReadyTwelveAndHalf};
        // "Гость заведения", stored 1000, on an order of 5 470,00.
        QTest::newRow("ready 1000 takes 10 %: 5 470,00 becomes 4 923,00")
            << ready << QJsonObject{{"id", ReadyTen}} << QList<QList<double>>{{547000, 1, 0}}
            << QList<ItemExpect>{{"q1", 54700, 492300, 492300}} << QList<int>{54700, 1000, 0, ReadyTen};
        QTest::newRow("ready 10 % over three of 15: −1 from the first")
            << ready << QJsonObject{{"id", ReadyTen}} << QList<QList<double>>{{15, 1, 0}, {15, 1, 0}, {15, 1, 0}}
            << QList<ItemExpect>{{"q1", 1, 14, 14}, {"q2", 2, 13, 13}, {"q3", 2, 13, 13}}
            << QList<int>{5, 1000, 0, ReadyTen};
        QTest::newRow("ready 5 kopecks over two of 1: the remainder stays, no negative price")
            << ready << QJsonObject{{"id", ReadyFive}} << QList<QList<double>>{{1, 1, 0}, {1, 1, 0}}
            << QList<ItemExpect>{{"q1", 2, 0, 0}, {"q2", 2, 0, 0}} << QList<int>{4, 0, 4, ReadyFive};
        QTest::newRow("the line discount is off before the share")
            << ready << QJsonObject{{"id", ReadyTen}} << QList<QList<double>>{{15000, 2, 3000}}
            << QList<ItemExpect>{{"q1", 2700, 12150, 24300}} << QList<int>{2700, 1000, 0, ReadyTen};
        QTest::newRow("an unknown discount: shares of 0 under its id")
            << ready << QJsonObject{{"id", 99}} << QList<QList<double>>{{1000, 1, 0}}
            << QList<ItemExpect>{{"q1", 0, 1000, 1000}} << QList<int>{0, 0, 0, 99};
        QTest::newRow("every line free: a sum over nothing")
            << ready << QJsonObject{{"id", ReadyHundred}} << QList<QList<double>>{{0, 1, 0}, {0, 1, 0}}
            << QList<ItemExpect>{{"q1", 0, 0, 0}, {"q2", 0, 0, 0}} << QList<int>{0, 0, 0, ReadyHundred};
        QTest::newRow("free 10 %") << free << QJsonObject{{"type", "percent"}, {"value", 10}}
                                   << QList<QList<double>>{{1000, 1, 0}, {2000, 1, 0}}
                                   << QList<ItemExpect>{{"q1", 100, 900, 900}, {"q2", 200, 1800, 1800}}
                                   << QList<int>{300, 1000, 0, 0};
        QTest::newRow("free 1 ₽ as cash") << free << QJsonObject{{"type", "cash"}, {"value", 100}}
                                          << QList<QList<double>>{{1000, 1, 0}, {2000, 1, 0}}
                                          << QList<ItemExpect>{{"q1", 34, 966, 966}, {"q2", 66, 1934, 1934}}
                                          << QList<int>{100, 0, 100, 0};
        QTest::newRow("free, no type: an amount") << free << QJsonObject{{"value", 100}}
                                                  << QList<QList<double>>{{1000, 1, 0}, {2000, 1, 0}}
                                                  << QList<ItemExpect>{{"q1", 34, 966, 966}, {"q2", 66, 1934, 1934}}
                                                  << QList<int>{100, 0, 100, 0};
        QTest::newRow("free 12.5 %") << free << QJsonObject{{"type", "percent"}, {"value", 12.5}}
                                     << QList<QList<double>>{{1000, 1, 0}} << QList<ItemExpect>{{"q1", 125, 875, 875}}
                                     << QList<int>{125, 1250, 0, 0};
        QTest::newRow("free 0") << free << QJsonObject{{"type", "percent"}, {"value", 0}}
                                << QList<QList<double>>{{1000, 1, 0}, {2000, 1, 0}}
                                << QList<ItemExpect>{{"q1", 0, 1000, 1000}, {"q2", 0, 2000, 2000}}
                                << QList<int>{0, 0, 0, 0};
    }
    void receiptDiscount()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QList<QList<double>>, lines);
        QFETCH(QList<ItemExpect>, items);
        QFETCH(QList<int>, receipt);
        fillOtherOrder(lines);

        QCOMPARE(dispatch(flow, args), QVariantList{});

        for (const ItemExpect &expected : items)
            checkItem(expected, QStringLiteral("discount_receipt"));
        const QVariantMap stored = row("receipt", "r3");
        QCOMPARE(stored.value("discount_amount").toInt(), receipt.at(0));
        QCOMPARE(stored.value("discount_base_percent").toInt(), receipt.at(1));
        QCOMPARE(stored.value("discount_base_sum").toInt(), receipt.at(2));
        QCOMPARE(stored.value("discount_id").toInt(), receipt.at(3));
        // The first order is not touched.
        QCOMPARE(intOf("receipt", "r1", "discount_amount"), 0);
        const QStringList reported = QStringList{"q1", "q2", "q3"}.mid(0, items.size());
        QCOMPARE(calls(), QStringList{QStringLiteral("receipts r3 / ") + reported.join(QLatin1Char(','))});
    }

    // The whole order: every line of both receipts takes its share, the
    // modifier lines take theirs and a removed ingredient keeps its amounts.
    void receiptDiscountWithModifiers()
    {
        QCOMPARE(dispatch("change_discount_receipt", {{"id", ReadyTen}}), QVariantList{});

        // 8237.9 rounds to 8238 over shares summing to 8237: the oldest line takes the
        // kopeck, of lines of one age the smallest uuid (i-k1), as the recalculation gives it.
        checkItem({"i-p1", 33, 300, 300}, QStringLiteral("discount_receipt"));
        checkItem({"i-p2", 33, 300, 300}, QStringLiteral("discount_receipt"));
        checkItem({"i-m1", 38, 342, 342}, QStringLiteral("discount_receipt"));
        checkItem({"i-w1", 600, 10800, 5400}, QStringLiteral("discount_receipt"));
        checkItem({"i-v1", 2500, 22500, 22500}, QStringLiteral("discount_receipt"));
        checkLine({"l-m1", 5, 45, 45}, QStringLiteral("discount_receipt_amount"));
        checkLine({"l-m2", 3, 27, 27}, QStringLiteral("discount_receipt_amount"));
        checkLine({"l-m3", 0, 0, 0}, QStringLiteral("discount_receipt_amount"));
        checkItem({"i-k1", 5001, 44999, 44999}, QStringLiteral("discount_receipt"));
        QCOMPARE(intOf("receipt", "r1", "discount_amount"), 33 + 33 + 33 + 38);
        QCOMPARE(intOf("receipt", "r2", "discount_amount"), 600 + 5001 + 2500);
        QCOMPARE(intOf("receipt", "r2", "discount_base_percent"), 1000);
        QCOMPARE(queued("receipt_item_recipe_change").size(), 3);
        QCOMPARE(calls().size(), 1);
        QVERIFY(calls().first().startsWith(QStringLiteral("receipts r1,r2 / ")));
    }

    // A free sum over the whole order: the modifier lines part the line's own
    // share (46 or 47 of 10 000 on 380 of 823,79), never the order's sum.
    void freeSumOverModifiers()
    {
        QCOMPARE(dispatch("change_free_discount_receipt", {{"type", "cash"}, {"value", 10000}}), QVariantList{});

        const int share = intOf("receipt_item", "i-m1", "discount_receipt");
        QVERIFY2(share == 46 || share == 47, qPrintable(QString::number(share)));
        QCOMPARE(intOf("receipt_item", "i-m1", "total"), 380 - share);
        // 50 and 30 of the line's 380.
        checkLine({"l-m1", 6, 44, 44}, QStringLiteral("discount_receipt_amount"));
        checkLine({"l-m2", 3, 27, 27}, QStringLiteral("discount_receipt_amount"));
        checkLine({"l-m3", 0, 0, 0}, QStringLiteral("discount_receipt_amount"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM receipt_item_recipe_change WHERE price < 0 OR total < 0").toInt(), 0);
        QCOMPARE(scalar("SELECT SUM(discount_receipt) FROM receipt_item").toInt(), 10000);
    }

    // Example of the undo: the line's own discount stays off, its share and
    // its modifier line's share come back.
    void undoReceiptDiscount()
    {
        QVERIFY(putReceiptDiscount(0, 1000, 0));
        QVERIFY(exec("UPDATE receipt_item SET menu_price = 250, quantity = 2, discount_amount = 50, "
                     "discount_receipt = 40, total = 0 WHERE uuid = 'i-m1'"));
        QVERIFY(exec("UPDATE receipt_item_recipe_change SET total = 80, discount_amount = 10, "
                     "discount_receipt_amount = 10, quantity = 2 WHERE uuid = 'l-m1'"));
        QVERIFY(exec("UPDATE receipt_item_recipe_change SET deleted_at = 5 WHERE uuid = 'l-m2'"));
        QVERIFY(exec("UPDATE receipt_item SET discount_receipt = 33, total = 300, price = 300 WHERE uuid = 'i-p1'"));
        QVERIFY(exec("UPDATE receipt_item SET deleted_at = 5 WHERE uuid = 'i-p3'"));
        // A typed-in amount above the line left it free.
        QVERIFY(exec("UPDATE receipt_item SET discount_amount = 60000, discount_receipt = 0, total = 0, price = 0 "
                     "WHERE uuid = 'i-k1'"));
        selectOrder(kOrder);

        QCOMPARE(dispatch("undo_discount_receipt"), QVariantList{});

        const QVariantMap item = row("receipt_item", "i-m1");
        QCOMPARE(item.value("total").toInt(), 550);
        QCOMPARE(item.value("price").toInt(), 275);
        QCOMPARE(item.value("discount_receipt").toInt(), 0);
        QCOMPARE(item.value("discount_amount").toInt(), 50);
        checkLine({"l-m1", 0, 45, 90}, QStringLiteral("discount_receipt_amount"));
        QCOMPARE(intOf("receipt_item_recipe_change", "l-m1", "discount_amount"), 10);
        checkItem({"i-p1", 0, 333, 333}, QStringLiteral("discount_receipt"));
        // It stays free, never at a negative total.
        checkItem({"i-k1", 0, 0, 0}, QStringLiteral("discount_receipt"));
        for (const QString &receipt : {QStringLiteral("r1"), QStringLiteral("r2")}) {
            const QVariantMap stored = row("receipt", receipt);
            QCOMPARE(stored.value("discount_amount").toInt(), 0);
            QCOMPARE(stored.value("discount_base_percent").toInt(), 0);
            QCOMPARE(stored.value("discount_base_sum").toInt(), 0);
            QVERIFY(stored.value("discount_id").isNull());
        }
        // The retired line is left alone.
        QVERIFY(queuedBody("receipt_item", "i-p3").isEmpty());
        QCOMPARE(queued("receipt_item").size(), 6);
        QCOMPARE(queued("receipt").size(), 2);
        QCOMPARE(calls().size(), 1);
        QVERIFY(calls().first().startsWith(QStringLiteral("receipts r1,r2 / ")));
    }

    // Example of the item undo, in one line and in a group of like lines;
    // the lines without a discount are rewritten too.
    void undoItemDiscount_data()
    {
        itemColumns();
        const auto undo = [](const char *uuid) { return QJsonObject{{"uuid", uuid}}; };
        QTest::newRow("one line with modifiers: 560 and 280, the line 90 and 45")
            << "i-m1" << undo("i-m1")
            << QStringList{"UPDATE receipt_item SET menu_price = 250, quantity = 2, discount_amount = 50, "
                           "discount_receipt = 40, discount_id = 21, total = 0 WHERE uuid = 'i-m1'",
                           "UPDATE receipt_item_recipe_change SET total = 80, discount_amount = 10, "
                           "discount_receipt_amount = 10, quantity = 2 WHERE uuid = 'l-m1'",
                           "UPDATE receipt_item_recipe_change SET deleted_at = 5 WHERE uuid = 'l-m2'"}
            << true << QList<ItemExpect>{{"i-m1", 0, 280, 560, 0, 0, 0}}
            << QList<LineExpect>{{"l-m1", 0, 45, 90}, {"l-m3", 0, 0, 0}} << QStringList{};
        QTest::newRow("a group: 200 and 200, 400 and 200, the plain line kept")
            << "i-p1" << undo("i-p1")
            << QStringList{"UPDATE receipt_item SET total = 180, discount_amount = 20, discount_base_sum = 20 "
                           "WHERE uuid = 'i-p1'",
                           "UPDATE receipt_item SET total = 360, quantity = 2, discount_amount = 40 "
                           "WHERE uuid = 'i-p2'"}
            << false
            << QList<ItemExpect>{{"i-p1", 0, 200, 200, 0, 0, 0},
                                 {"i-p2", 0, 200, 400, 0, 0, 0},
                                 {"i-p3", 0, 333, 333, 0, 0, 0}}
            << QList<LineExpect>{} << QStringList{};
        QTest::newRow("a weighed line alone")
            << "i-w1" << undo("i-w1")
            << QStringList{"UPDATE receipt_item SET discount_amount = 600, total = 5400, price = 10800 "
                           "WHERE uuid = 'i-w1'"}
            << true << QList<ItemExpect>{{"i-w1", 0, 12000, 6000, 0, 0, 0}} << QList<LineExpect>{} << QStringList{};
        QTest::newRow("strong alcohol, reported")
            << "i-v1" << undo("i-v1")
            << QStringList{"UPDATE receipt_item SET discount_amount = 2500, total = 22500 WHERE uuid = 'i-v1'"}
            << true << QList<ItemExpect>{{"i-v1", 0, 25000, 25000, 0, 0, 0}} << QList<LineExpect>{}
            << QStringList{"change 3 i-v1 r2"};
    }
    void undoItemDiscount() { runItemCase(QStringLiteral("undo_discount_item")); }

    // Refusals and answers that write nothing: no row changes, nothing is
    // queued and the integrator hears nothing.
    void writesNothing_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QVariantList>("answer");

        const QString item = QStringLiteral("Невозможно применить скидку");
        const QString price = QStringLiteral("Невозможно применить цену");
        const QString edit = QStringLiteral("Невозможно изменить заказ");
        const QString undo = QStringLiteral("Невозможно отменить скидку");
        const QString noLine = QStringLiteral("Позиция не найдена");
        const QString noDiscount = QStringLiteral("Скидка отсутствует");
        const QString withClient = QStringLiteral("INSERT INTO client (uuid, is_active, is_male, firstname, "
                                                  "discount_id, total_spent) VALUES ('c1', 1, 1, 'Гость', %1, 0)");
        const QString clientOnOrder = QStringLiteral("UPDATE `order` SET client_uuid = 'c1' WHERE uuid = 'o1'");

        QTest::newRow("ready: below the minimum price")
            << "change_discount_receipt_item" << QJsonObject{{"uuid", "i-k1"}, {"id", ReadyFixed}}
            << QStringList{"UPDATE menu SET min_price = 40000 WHERE id = 104"}
            << QVariantList{item, QStringLiteral("Цена должна быть выше минимальной")};
        QTest::newRow("ready: one line of the group below the minimum")
            << "change_discount_receipt_item" << QJsonObject{{"uuid", "i-p1"}, {"id", ReadyTen}}
            << QStringList{"UPDATE menu SET min_price = 300 WHERE id = 101",
                           "UPDATE receipt_item SET menu_price = 320 WHERE uuid = 'i-p3'"}
            << QVariantList{item, QStringLiteral("Цена должна быть выше минимальной")};
        QTest::newRow("ready: no such line") << "change_discount_receipt_item"
                                             << QJsonObject{{"uuid", "nope"}, {"id", ReadyTen}} << QStringList{}
                                             << QVariantList{item, noLine};
        QTest::newRow("ready: a retired line")
            << "change_discount_receipt_item" << QJsonObject{{"uuid", "i-k1"}, {"id", ReadyTen}}
            << QStringList{"UPDATE receipt_item SET deleted_at = 5 WHERE uuid = 'i-k1'"}
            << QVariantList{item, noLine};
        QTest::newRow("free: no line given") << "change_free_discount_receipt_item"
                                             << QJsonObject{{"uuid", 5}, {"type", "percent"}, {"value", 10}}
                                             << QStringList{} << QVariantList{item, noLine};
        QTest::newRow("free price: no such line") << "change_free_price_item"
                                                  << QJsonObject{{"uuid", "nope"}, {"value", 100}} << QStringList{}
                                                  << QVariantList{price, noLine};
        QTest::newRow("free price: one kopeck below the minimum")
            << "change_free_price_item" << QJsonObject{{"uuid", "i-k1"}, {"value", 29999}} << QStringList{}
            << QVariantList{price, QStringLiteral("Свободная цена должна быть выше минимальной")};
        QTest::newRow("undo receipt: a paid order")
            << "undo_discount_receipt" << QJsonObject{} << QStringList{"UPDATE `order` SET is_paid = 1"}
            << QVariantList{edit, QStringLiteral("Заказ оплачен")};
        QTest::newRow("undo receipt: no receipt discount, no client")
            << "undo_discount_receipt" << QJsonObject{} << QStringList{} << QVariantList{undo, noDiscount};
        QTest::newRow("undo receipt: the client's simple programme")
            << "undo_discount_receipt" << QJsonObject{}
            << QStringList{withClient.arg(int(ClientSimple)), clientOnOrder} << QVariantList{};
        QTest::newRow("undo receipt: a client's programme of another type")
            << "undo_discount_receipt" << QJsonObject{}
            << QStringList{withClient.arg(int(ClientBonus)), clientOnOrder} << QVariantList{undo, noDiscount};
        QTest::newRow("undo receipt: \"Client_simple\" is another type")
            << "undo_discount_receipt" << QJsonObject{}
            << QStringList{withClient.arg(int(ClientSimple)), clientOnOrder,
                           "UPDATE discount SET type = 'Client_simple' WHERE id = 28"}
            << QVariantList{undo, noDiscount};
        QTest::newRow("undo item: no such line") << "undo_discount_item" << QJsonObject{{"uuid", "nope"}}
                                                 << QStringList{}
                                                 << QVariantList{undo, QStringLiteral("Невалидная позиция")};
        QTest::newRow("undo item: no line discount") << "undo_discount_item" << QJsonObject{{"uuid", "i-p1"}}
                                                     << QStringList{} << QVariantList{undo, noDiscount};
        QTest::newRow("undo item: a paid order")
            << "undo_discount_item" << QJsonObject{{"uuid", "i-p1"}}
            << QStringList{"UPDATE `order` SET is_paid = 1",
                           "UPDATE receipt_item SET discount_amount = 10 WHERE uuid = 'i-p1'"}
            << QVariantList{edit, QStringLiteral("Заказ оплачен")};
    }
    void writesNothing()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, setup);
        QFETCH(QVariantList, answer);
        runSetup(setup);

        QCOMPARE(dispatch(flow, args), answer);

        QCOMPARE(queuedCount(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM receipt_item WHERE updated_at <> ?", {kCreated}).toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM receipt WHERE updated_at <> ?", {kCreated}).toInt(), 0);
        QCOMPARE(calls(), QStringList{});
    }

    // A store failing mid-run is answered and leaves nothing of the run: the
    // lines written before it are undone with it, nothing is queued or reported.
    void storeFailure_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("refusing");
        QTest::addColumn<QString>("writtenItem");
        QTest::newRow("ready item: the modifier lines refused")
            << "change_discount_receipt_item" << QJsonObject{{"uuid", "i-m1"}, {"id", ReadyTen}}
            << "receipt_item_recipe_change" << "i-m1";
        QTest::newRow("free price on strong alcohol: the receipts refused")
            << "change_free_price_item" << QJsonObject{{"uuid", "i-v1"}, {"value", 20000}} << "receipt" << "i-v1";
        QTest::newRow("ready receipt: the receipts refused")
            << "change_discount_receipt" << QJsonObject{{"id", ReadyTen}} << "receipt" << "i-p1";
    }
    void storeFailure()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QString, refusing);
        QFETCH(QString, writtenItem);
        // The free price reaches the receipts only when the order carries a receipt discount.
        QVERIFY(putReceiptDiscount(ReadyTen, 1000, 0));
        selectOrder(kOrder);
        // The rows are there, so the store updates them; a missing one would be inserted.
        for (const char *event : {"INSERT", "UPDATE"}) {
            QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON `%2` BEGIN "
                                        "SELECT RAISE(ABORT, 'store refused'); END")
                             .arg(QLatin1String(event), refusing)));
        }

        const QVariantList answer = dispatch(flow, args);

        QCOMPARE(answer.size(), 2);
        QVERIFY(!answer.at(0).toString().isEmpty());
        QVERIFY2(answer.at(1).toString().contains(QStringLiteral("store refused")), qPrintable(answer.at(1).toString()));
        QCOMPARE(intOf("receipt_item", writtenItem, "updated_at"), kCreated);
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(intOf("receipt", "r1", "updated_at"), kCreated);
        QCOMPARE(calls(), QStringList{});
    }

    // A failed integrator report is answered after every write is done.
    void integratorFailure()
    {
        egais().failWith(QStringLiteral("ЕГАИС недоступен"), QStringLiteral("нет связи"));

        QCOMPARE(dispatch("change_discount_receipt_item", {{"uuid", "i-v1"}, {"id", ReadyTen}}),
                 (QVariantList{QStringLiteral("ЕГАИС недоступен"), QStringLiteral("нет связи")}));

        QCOMPARE(intOf("receipt_item", "i-v1", "total"), 22500);
        QCOMPARE(queued("receipt_item").size(), 1);
        QCOMPARE(calls(), QStringList{"change 3 i-v1 r2"});
    }

    // The core's own integrator puts a changed strong-alcohol line in its
    // outbox while reporting is on, and nothing while it is off.
    void coreIntegrator_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("entries");
        QTest::newRow("reporting on") << true << 1;
        QTest::newRow("reporting off") << false << 0;
    }
    void coreIntegrator()
    {
        QFETCH(bool, enabled);
        QFETCH(int, entries);
        useCoreIntegrator();
        EgaisSwitch::set(core().env(), core().services().docsInBoxEgaisService, enabled);

        QCOMPARE(dispatch("change_free_price_item", {{"uuid", "i-v1"}, {"value", 20000}}), QVariantList{});

        QCOMPARE(scalar("SELECT COUNT(*) FROM docs_in_box WHERE operation = 'change_item' AND nomenclature_id = 3 "
                        "AND receipt_item_uuid = 'i-v1' AND receipt_uuid = 'r2'")
                     .toInt(),
                 entries);
        QCOMPARE(scalar("SELECT COUNT(*) FROM docs_in_box").toInt(), entries);
        QCOMPARE(calls(), QStringList{});
    }

    // Two item discounts on two orders at once: each order's receipts end
    // with the shares of their own lines, whatever the engine did between.
    void twoOrdersAtOnce()
    {
        QVERIFY(putReceiptDiscount(ReadyTen, 1000, 0));
        QVERIFY(insert("receipt",
                       receipt("r3", kOtherOrder, {{"discount_id", ReadyTen}, {"discount_base_percent", 1000}})));
        QVERIFY(insert("receipt_item", item("q1", "r3", MarkedDish, 50000, 1)));
        QFuture<FlowResult> first;
        QFuture<FlowResult> second;
        for (int round = 0; round < 5; ++round) {
            selectOrder(kOrder);
            first = core().dispatch(QStringLiteral("change_discount_receipt_item"),
                                    {{"uuid", "i-k1"}, {"id", round % 2 ? ReadyHundred : ReadyFixed}});
            selectOrder(kOtherOrder);
            second = core().dispatch(QStringLiteral("change_discount_receipt_item"),
                                     {{"uuid", "q1"}, {"id", round % 2 ? ReadyHundred : ReadyFixed}});
            QVERIFY(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }, 30000));
            QVERIFY(first.result().isEmpty());
            QVERIFY(second.result().isEmpty());
        }

        QCOMPARE(intOf("receipt_item", "i-k1", "discount_amount"), 15000);
        QCOMPARE(intOf("receipt_item", "q1", "discount_amount"), 15000);
        // 10 % of what is left of the second order's one line.
        QCOMPARE(intOf("receipt", "r3", "discount_amount"), 3500);
        for (const QString &receipt : {QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")}) {
            const int shares =
                scalar("SELECT COALESCE(SUM(discount_receipt), 0) FROM receipt_item WHERE receipt_uuid = ? "
                       "AND deleted_at IS NULL",
                       {receipt})
                    .toInt();
            QCOMPARE(intOf("receipt", receipt, "discount_amount"), shares);
        }
        // The second order's lines never reached the first order's receipts.
        QCOMPARE(scalar("SELECT receipt_uuid FROM receipt_item WHERE uuid = 'q1'").toString(), QStringLiteral("r3"));
    }
};

QTEST_GUILESS_MAIN(TestDiscountFlows)
#include "tst_discountflows.moc"
