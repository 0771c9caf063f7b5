#include "queries/OrderStatusLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>


using namespace QueryFixtures;

class TestOrderStatusLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    bool addStatus(const QVariant &id, const QVariant &name, const QVariant &isActive)
    {
        return db().exec(QStringLiteral("INSERT INTO order_status (id, name, title, color, is_active) "
                                         "VALUES (?, ?, 'Статус', '#ffffff', ?)"),
                          {id, name, isActive});
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void statusOfANewOrder_data()
    {
        QTest::addColumn<QVariantList>("ids");
        QTest::addColumn<QVariantList>("active");
        QTest::addColumn<QString>("first");

        QTest::newRow("lowest active id") << QVariantList{3, 1, 2} << QVariantList{1, 0, 1} << "status-2";
        QTest::newRow("no active status") << QVariantList{1, 2} << QVariantList{0, QVariant()} << QString();
        QTest::newRow("empty table") << QVariantList{} << QVariantList{} << QString();
        QTest::newRow("only 1 is active") << QVariantList{1, 2} << QVariantList{2, 1} << "status-2";
    }

    void statusOfANewOrder()
    {
        QFETCH(QVariantList, ids);
        QFETCH(QVariantList, active);
        QFETCH(QString, first);
        for (qsizetype i = 0; i < ids.size(); ++i)
            QVERIFY(addStatus(ids.at(i), QStringLiteral("status-%1").arg(ids.at(i).toInt()), active.at(i)));

        // The order-creation flow asks with an empty name; the key plays no part.
        for (const QString &key : {QString(), QStringLiteral("status-1")})
            QCOMPARE(answer(OrderStatusLogic(key).firstActive()), first);
    }

    void statusByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");

        QTest::newRow("active status") << "created" << 1;
        QTest::newRow("inactive status") << "archived" << 2;
        QTest::newRow("differs in case") << "Created" << 0;
        QTest::newRow("unknown name") << "cooking" << 0;
        QTest::newRow("name that looks like SQL") << "x' OR '1'='1" << 0;
    }

    void statusByName()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QVERIFY(addStatus(1, QStringLiteral("created"), 1));
        QVERIFY(addStatus(2, QStringLiteral("archived"), 0));

        const OrderStatus status = answer(OrderStatusLogic(name).orderStatus());
        QCOMPARE(status.id, id);
        QCOMPARE(status.isValid(), id != 0);
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE order_status")));

        QVERIFY(failsWithDBException(OrderStatusLogic(QString()).firstActive()));
        QVERIFY(failsWithDBException(OrderStatusLogic(QStringLiteral("created")).orderStatus()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOrderStatusLogic)
#include "tst_orderstatuslogic.moc"
