#include "support/FlowTestCase.h"

#include <QTest>

// A database failure inside a flow reaches the screen as [message,
// description]; the current order stays as it was and nothing after the
// failing step is written.
class TestFlowFailures : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kOrder = TestSupport::fixtureUuid('o', 1);

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
        QVERIFY(openShift());
        QVERIFY(addOrder(kOrder, 1, kShift, {{QStringLiteral("status"), QStringLiteral("created")}}));
        QVERIFY(insert(QStringLiteral("menu"), {{QStringLiteral("id"), 5},
                                                {QStringLiteral("uuid"), QStringLiteral("menu-5")},
                                                {QStringLiteral("name"), QStringLiteral("Блюдо")},
                                                {QStringLiteral("price"), 100},
                                                {QStringLiteral("is_bulk"), 0},
                                                {QStringLiteral("is_active"), 1},
                                                {QStringLiteral("is_free_price"), 0},
                                                {QStringLiteral("sort_position"), 1},
                                                {QStringLiteral("created_at"), 1},
                                                {QStringLiteral("updated_at"), 1}}));
        Order current;
        current.uuid = kOrder;
        current.updated_at = 1;
        env().order.set(current);
    }
    void cleanup() { drop(); }

    void failure_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("queued");

        const QJsonObject order{{"uuid", kOrder}};
        QTest::newRow("create: the order cannot be written") << "create_order" << QJsonObject{} << "order" << 0;
        QTest::newRow("create: the change cannot be queued") << "create_order" << QJsonObject{} << "sync" << 0;
        QTest::newRow("select: the order cannot be read") << "select_order" << order << "order" << 0;
        QTest::newRow("remove: the change cannot be queued") << "remove_order" << order << "sync" << 0;
        QTest::newRow("clear: the lines cannot be read") << "clear_order" << order << "receipt_item" << 0;
        QTest::newRow("delivery: the change cannot be queued")
            << "change_delivery_order_status_flow" << QJsonObject{{"order_uuid", kOrder}} << "sync" << 0;
        QTest::newRow("favourite: the dish cannot be read")
            << "change_favorite_menu_flow" << QJsonObject{{"menu_id", 5}} << "menu" << 0;
        QTest::newRow("stop list: the dish cannot be read")
            << "change_stop_list_menu_flow" << QJsonObject{{"menu_ids", QJsonArray{5}}} << "menu" << 0;
        QTest::newRow("pre-check: the line cannot be read")
            << "try_delete_receipt_item" << QJsonObject{{"uuid", "i-1"}} << "receipt_item" << 0;
    }
    void failure()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QString, table);
        QFETCH(int, queued);

        QVERIFY(exec(QStringLiteral("ALTER TABLE `%1` RENAME TO away").arg(table)));
        const QVariantList answer = dispatch(flow, args);
        QVERIFY(exec(QStringLiteral("ALTER TABLE away RENAME TO `%1`").arg(table)));

        QCOMPARE(answer.size(), 2);
        QVERIFY(!answer.at(0).toString().isEmpty());
        QVERIFY2(answer.at(1).toString().contains(QStringLiteral("no such table")), qPrintable(answer.at(1).toString()));
        QCOMPARE(queuedCount(), queued);
        QCOMPARE(env().order.value().uuid, kOrder);
        QCOMPARE(env().order.value().updated_at, 1);
    }
};

QTEST_GUILESS_MAIN(TestFlowFailures)
#include "tst_flowfailures.moc"
