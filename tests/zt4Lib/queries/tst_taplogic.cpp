#include "core/exceptions/AppException.h"
#include "queries/KegLogic.h"
#include "queries/TapLogic.h"

#include "support/QueryTestCase.h"

#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

// The tap and keg queries: a tap found by its id written as text, the live
// keg on a tap (a detached or deleted keg no longer occupies it), a keg found
// whether deleted or not, keys taken as data, and answers ready at once on
// a pool thread.
class TestTapLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    bool addTap(int id, const QString &name, const QVariant &deletedAt = {})
    {
        return db().exec(QStringLiteral("INSERT INTO tap (id, name, created_at, deleted_at) VALUES (?, ?, 1, ?)"),
                         {id, name, deletedAt});
    }
    bool addKeg(const QString &uuid, const QVariant &tapId, const QVariant &deletedAt = {})
    {
        return db().exec(QStringLiteral("INSERT INTO keg (uuid, menu_id, quantity, used_quantity, tap_id, "
                                        "created_at, updated_at, deleted_at) VALUES (?, 13, 30, 1.5, ?, 1, 2, ?)"),
                         {uuid, tapId, deletedAt});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        QVERIFY(addTap(7, QStringLiteral("Кран 'семь'")) && addTap(8, QStringLiteral("Кран восемь"), 1700000000)
                && addTap(9, QStringLiteral("Кран девять")) && addTap(10, QStringLiteral("Кран десять")));
        // Tap 7 carries k-live; k-off was detached; tap 9's only keg is deleted;
        // tap 10 carries a deleted keg and a live one.
        QVERIFY(addKeg(QStringLiteral("k-live"), 7) && addKeg(QStringLiteral("k-off"), QVariant())
                && addKeg(QStringLiteral("k-gone"), 9, 1700000500) && addKeg(QStringLiteral("k-old"), 10, 1700000400)
                && addKeg(QStringLiteral("k-new"), QStringLiteral("10")));
    }
    void cleanup() { drop(); }

    void tap_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("\"7\" finds tap 7") << "7" << "Кран 'семь'";
        QTest::newRow("a deleted tap is found") << "8" << "Кран восемь";
        QTest::newRow("no such tap") << "70" << "";
        QTest::newRow("empty key") << "" << "";
        QTest::newRow("a quote is data") << "7' OR '1'='1" << "";
    }
    void tap()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        const Tap tap = TapLogic(key).tap().result();
        QCOMPARE(tap.isValid(), !name.isEmpty());
        QCOMPARE(tap.name, name);
        if (tap.isValid())
            QCOMPARE(tap.id, key);
    }

    void kegOnTap_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the keg on tap 7") << "7" << "k-live";
        QTest::newRow("a deleted keg is off its tap") << "9" << "";
        QTest::newRow("the live one of a deleted and a live keg") << "10" << "k-new";
        QTest::newRow("a tap without a keg") << "8" << "";
        QTest::newRow("no such tap") << "70" << "";
        QTest::newRow("a quote is data") << "7'--" << "";
    }
    void kegOnTap()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const Keg found = TapLogic(key).keg().result();
        QCOMPARE(found.uuid, expected);
        QCOMPARE(found.isValid(), !expected.isEmpty());
        if (found.isValid()) {
            QCOMPARE(found.tap_id, key);
            QCOMPARE(found.used_quantity, 1.5);
        }
    }

    // Detached by a flow: the keg no longer names the tap, which is free.
    void detachedKegIsOffTheTap()
    {
        QVERIFY(db().exec(QStringLiteral("UPDATE keg SET tap_id = NULL WHERE uuid = 'k-live'")));
        QVERIFY(!TapLogic(QStringLiteral("7")).keg().result().isValid());
    }

    void kegByUuid_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("deletedAt");
        QTest::addColumn<bool>("found");
        QTest::newRow("live") << "k-live" << qint64(0) << true;
        QTest::newRow("deleted, with its mark") << "k-gone" << qint64(1700000500) << true;
        QTest::newRow("unknown") << "k-none" << qint64(0) << false;
        QTest::newRow("empty") << "" << qint64(0) << false;
        QTest::newRow("a quote is data") << "k-live' OR '1'='1" << qint64(0) << false;
    }
    void kegByUuid()
    {
        QFETCH(QString, key);
        QFETCH(qint64, deletedAt);
        QFETCH(bool, found);
        const Keg answer = KegLogic(key).keg().result();
        QCOMPARE(answer.isValid(), found);
        QCOMPARE(answer.deleted_at, deletedAt);
    }

    // On a pool thread the statement runs there and then: the answer is ready.
    void readyOnPoolThread()
    {
        const bool ready = QtConcurrent::run([] {
                               const QFuture<Tap> tap = TapLogic(QStringLiteral("7")).tap();
                               const QFuture<Keg> keg = TapLogic(QStringLiteral("7")).keg();
                               return tap.isFinished() && keg.isFinished() && keg.result().uuid == QLatin1String("k-live");
                           }).result();
        QVERIFY(ready);
    }

    // An unreadable table ends the answer with the database's failure.
    void failureReachesCaller()
    {
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE keg RENAME TO keg_gone")));
        bool failed = false;
        try {
            TapLogic(QStringLiteral("7")).keg().result();
        } catch (const AppException &) {
            failed = true;
        }
        QVERIFY(failed);
    }
};

QTEST_GUILESS_MAIN(TestTapLogic)
#include "tst_taplogic.moc"
