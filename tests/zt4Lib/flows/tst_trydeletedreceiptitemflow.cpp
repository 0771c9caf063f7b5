#include "support/FlowTestCase.h"

#include <QTest>

// Whether taking a line or a whole order away touches what the kitchen
// already has. In line and dish mode true lets the change go ahead without a
// cause; in whole-order mode true asks for one.
class TestTryDeletedReceiptItemFlow : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kOrder = TestSupport::fixtureUuid('o', 1);

    bool addItem(const QString &uuid, int menu, bool inWork, double quantity = 1)
    {
        return insert(QStringLiteral("receipt_item"), {{QStringLiteral("uuid"), uuid},
                                                       {QStringLiteral("receipt_uuid"), QStringLiteral("r-1")},
                                                       {QStringLiteral("menu_id"), menu},
                                                       {QStringLiteral("in_work"), inWork},
                                                       {QStringLiteral("quantity"), quantity}});
    }

private Q_SLOTS:
    // One order with one sale receipt. Dish 4 by the piece: three rows in
    // work, one not; dish 6 weighed 2.5 in work; dish 12 weighed 0.4 in work;
    // dish 8: a weighed row not in work beside one in work; dish 10: no row in work.
    void initTestCase()
    {
        QVERIFY(renew());
        QVERIFY(addOrder(kOrder, 1));
        QVERIFY(insert(QStringLiteral("receipt"), {{QStringLiteral("uuid"), QStringLiteral("r-1")},
                                                   {QStringLiteral("order_uuid"), kOrder},
                                                   {QStringLiteral("shift_uuid"), kShift},
                                                   {QStringLiteral("type"), QStringLiteral("full")}}));
        for (const char *uuid : {"i-a", "i-b", "i-c"})
            QVERIFY(addItem(QString::fromLatin1(uuid), 4, true));
        QVERIFY(addItem(QStringLiteral("i-d"), 4, false));
        QVERIFY(addItem(QStringLiteral("i-w"), 6, true, 2.5));
        QVERIFY(addItem(QStringLiteral("i-v"), 12, true, 0.4));
        QVERIFY(addItem(QStringLiteral("i-x"), 8, false, 1.5));
        QVERIFY(addItem(QStringLiteral("i-y"), 8, true, 1));
        QVERIFY(addItem(QStringLiteral("i-z"), 10, false));
    }
    void cleanupTestCase() { drop(); }

    void answer_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QVariantList>("answer");

        const QVariantList yes{false, true};
        const QVariantList no{false, false};
        // Dish 4 by the piece: three rows in work, one not. Dish 10: no row in work.
        QTest::newRow("piece: all rows in work stay") << QJsonObject{{"uuid", "i-a"}, {"qty", 3}} << true << yes;
        QTest::newRow("piece: fewer than in work") << QJsonObject{{"uuid", "i-a"}, {"qty", 2}} << true << no;
        QTest::newRow("piece: the line not in work counts its dish")
            << QJsonObject{{"uuid", "i-d"}, {"qty", 2}} << true << no;
        QTest::newRow("piece: nothing in work") << QJsonObject{{"uuid", "i-z"}, {"qty", 0}} << true << yes;
        QTest::newRow("a line's own dish, not menu_id")
            << QJsonObject{{"uuid", "i-z"}, {"qty", 0}, {"menu_id", 4}} << true << yes;
        // Dish 6 by weight.
        QTest::newRow("weighed in work, removed") << QJsonObject{{"uuid", "i-w"}, {"qty", 0}, {"is_bulk", true}}
                                                  << true << no;
        QTest::newRow("weighed under one unit, removed")
            << QJsonObject{{"uuid", "i-v"}, {"qty", 0}, {"is_bulk", true}} << true << yes;
        QTest::newRow("weighed down to its whole part")
            << QJsonObject{{"uuid", "i-w"}, {"qty", 2}, {"is_bulk", true}} << true << yes;
        QTest::newRow("weighed not in work beside a row in work")
            << QJsonObject{{"uuid", "i-x"}, {"qty", 0}, {"is_bulk", true}} << true << no;
        QTest::newRow("unknown line") << QJsonObject{{"uuid", "i-none"}, {"qty", 0}} << true << yes;
        QTest::newRow("unknown line, any quantity") << QJsonObject{{"uuid", "i-none"}, {"qty", 5}} << true << yes;
        // Dish mode, in the current order.
        QTest::newRow("dish: all rows in work stay") << QJsonObject{{"menu_id", 4}, {"qty", 3}} << true << yes;
        QTest::newRow("dish: fewer than in work") << QJsonObject{{"menu_id", 4}, {"qty", 1}} << true << no;
        QTest::newRow("dish not in the order") << QJsonObject{{"menu_id", 77}, {"qty", 0}} << true << yes;
        QTest::newRow("dish without a current order") << QJsonObject{{"menu_id", 4}, {"qty", 0}} << false << yes;
        QTest::newRow("nothing to check") << QJsonObject{{"qty", 3}} << true << no;
        // Whole order: the current one, whatever else is given.
        QTest::newRow("order with lines in work")
            << QJsonObject{{"is_all_order", true}, {"uuid", "i-z"}, {"menu_id", 10}} << true << yes;
        QTest::newRow("no current order") << QJsonObject{{"is_all_order", true}} << false << no;
    }
    void answer()
    {
        QFETCH(QJsonObject, args);
        QFETCH(bool, current);
        QFETCH(QVariantList, answer);

        Order order;
        if (current)
            order.uuid = kOrder;
        env().order.set(order);

        QCOMPARE(dispatch(QStringLiteral("try_delete_receipt_item"), args), answer);
        QCOMPARE(queuedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTryDeletedReceiptItemFlow)
#include "tst_trydeletedreceiptitemflow.moc"
