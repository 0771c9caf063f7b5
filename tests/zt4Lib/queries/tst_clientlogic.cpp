#include "queries/ClientLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>


using namespace QueryFixtures;

class TestClientLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    bool addClient(const QString &uuid, const QVariant &discountId, bool active, const QVariant &deletedAt = {})
    {
        return db().exec(QStringLiteral("INSERT INTO client (uuid, is_active, is_male, firstname, discount_id, "
                                         "deleted_at) VALUES (?, ?, 1, 'Иван', ?, ?)"),
                          {uuid, active ? 1 : 0, discountId, deletedAt});
    }

    bool addDiscount(int id, bool active, const QVariant &deletedAt = {})
    {
        return db().exec(QStringLiteral("INSERT INTO discount (id, type, name, percent, sum, description, entity, "
                                         "entity_io_type, calc_type, is_active, deleted_at) "
                                         "VALUES (?, 'percent', ?, 10, 0, '', 'client', 'in', 'sum', ?, ?)"),
                          {id, QStringLiteral("discount-%1").arg(id), active ? 1 : 0, deletedAt});
    }

    bool buildClients()
    {
        return addDiscount(1, true) && addDiscount(2, false) && addDiscount(3, true, 1700000000)
            && addClient(QStringLiteral("c-with-discount"), 1, true)
            && addClient(QStringLiteral("c-inactive-discount"), 2, false)
            && addClient(QStringLiteral("c-deleted-discount"), 3, true)
            && addClient(QStringLiteral("c-no-discount"), QVariant(), true)
            && addClient(QStringLiteral("c-unknown-discount"), 99, true)
            && addClient(QStringLiteral("c-deleted"), 1, true, 1700000005);
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void discountOfTheClient_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("discount");

        QTest::newRow("active discount") << "c-with-discount" << 1;
        QTest::newRow("inactive discount, as it is") << "c-inactive-discount" << 2;
        QTest::newRow("soft-deleted discount, as it is") << "c-deleted-discount" << 3;
        QTest::newRow("soft-deleted client") << "c-deleted" << 1;
        QTest::newRow("no discount") << "c-no-discount" << 0;
        QTest::newRow("a discount the table lacks") << "c-unknown-discount" << 0;
        QTest::newRow("unknown client") << "c-none" << 0;
    }

    void discountOfTheClient()
    {
        QFETCH(QString, client);
        QFETCH(int, discount);
        QVERIFY(buildClients());

        const Discount answered = answer(ClientLogic(client).discount());
        QCOMPARE(answered.id, discount);
        QCOMPARE(answered.isValid(), discount != 0);
    }

    void clientsAndOneClient()
    {
        QVERIFY(buildClients());

        // Live clients, inactive ones included, whatever the key.
        const QStringList live{"c-deleted-discount", "c-inactive-discount", "c-no-discount", "c-unknown-discount",
                               "c-with-discount"};
        for (const QString &key : {QString(), QStringLiteral("c-deleted")})
            QCOMPARE(sortedUuids(answer(ClientLogic(key).clients())), live);

        const Client deleted = answer(ClientLogic(QStringLiteral("c-deleted")).client());
        QCOMPARE(deleted.deleted_at, 1700000005);
        QCOMPARE(deleted.firstname, QStringLiteral("Иван"));
        QVERIFY(!answer(ClientLogic(QStringLiteral("c-none")).client()).isValid());

        QVERIFY(db().exec(QStringLiteral("DELETE FROM client")));
        QVERIFY(answer(ClientLogic(QString()).clients()).isEmpty());
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE discount")));
        QVERIFY(failsWithDBException(ClientLogic(QStringLiteral("c-with-discount")).discount()));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE client")));
        QVERIFY(failsWithDBException(ClientLogic(QStringLiteral("c-with-discount")).client()));
        QVERIFY(failsWithDBException(ClientLogic(QString()).clients()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClientLogic)
#include "tst_clientlogic.moc"
