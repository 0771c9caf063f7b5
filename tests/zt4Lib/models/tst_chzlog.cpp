#include "env/AppEnv.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

using TestSupport::waitFor;

namespace {

QString failureOf(VoidFuture future)
{
    if (!waitFor(future))
        return QStringLiteral("unfinished");
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        return e.message().isEmpty() ? QStringLiteral("failed") : e.message();
    }
    return QString();
}

} // namespace

// The marking check log: one row per operator or module answer, keyed by its
// request id, read back by the sale task and purged by age.
class TestChzLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void record()
    {
        const ChzLog log(QStringLiteral("r-1"), 1734430000123LL, QStringLiteral("  MDEwNDYw  \n"), QString(), QString());
        QCOMPARE(log.code, QStringLiteral("MDEwNDYw"));
        QCOMPARE(log.req_timestamp, QStringLiteral("1734430000123"));
        QCOMPARE(log.columns(), (QStringList{"req_id", "req_timestamp", "code", "inst", "version", "is_sync"}));
        const QVariantList row = log.toRow();
        QVERIFY(row.at(3).isNull() && row.at(4).isNull());
        QCOMPARE(row.at(5).toInt(), 0);
        ChzLog back;
        back.fromJson(log.toJson());
        QCOMPARE(back.toJson(), log.toJson());
        back.fromJson(QJsonObject{{"req_id", "r-2"}, {"req_timestamp", 1734430000}, {"is_sync", "yes"}});
        QVERIFY(back.req_timestamp.isEmpty());
        QVERIFY(!back.is_sync);
        QVERIFY(!ChzLog(QString(), QStringLiteral("0"), QStringLiteral("c"), QString(), QString()).isValid());
    }

    void writes()
    {
        TestSupport::MigratedPointDatabase db;
        ChzLogModel model;
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QCOMPARE(failureOf(model.insert(ChzLog("r-1", 1734430000123LL, "Y29kZQ==", "inst-1", "1.2"))), QString());
        QTRY_COMPARE(resets.count(), 1);
        // The first row of a request id stays; a second write of it fails.
        QVERIFY(!failureOf(model.insert(ChzLog("r-1", 1734439999000LL, "b3RoZXI=", "", ""))).isEmpty());
        // An answer without request id writes nothing, however often it comes.
        QCOMPARE(failureOf(model.insert(ChzLog(QString(), qint64(0), "Y29kZQ==", "", ""))), QString());
        QCOMPARE(failureOf(model.insert(ChzLog(QString(), qint64(0), "Y29kZQ==", "", ""))), QString());
        QCOMPARE(db.rows("SELECT req_id, req_timestamp, code, IFNULL(inst, '-'), IFNULL(version, '-'), is_sync FROM chz_logs"),
                 QStringList{"r-1|1734430000123|Y29kZQ==|inst-1|1.2|0"});
        // From a pool thread too.
        QCOMPARE(TestSupport::onNewThread([&] {
                     return failureOf(model.insert(ChzLog("r-2", qint64(17), "Y29kZQ==", "", "")));
                 }),
                 QString());
        QCOMPARE(db.rows("SELECT COUNT(*) FROM chz_logs"), QStringList{"2"});
    }

    void purge()
    {
        TestSupport::MigratedPointDatabase db;
        ChzLogModel model;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QList<std::pair<QString, QString>> rows{
            {"old", QString::number(now - 3 * 86400)},
            {"recent", QString::number(now - 3600)},
            {"zero", "0"},
            // Millisecond stamps compare by their leading seconds.
            {"millisNew", QString::number(now - 2 * 86400 + 5) + "999"},
            {"millisOld", QString::number(now - 2 * 86400 - 5) + "000"},
        };
        for (const auto &[id, stamp] : rows)
            QVERIFY(db.exec("INSERT INTO chz_logs (req_id, req_timestamp, code, is_sync) VALUES (?, ?, 'c', 0)", {id, stamp}));
        QCOMPARE(failureOf(model.removeOldEntity(2)), QString());
        QCOMPARE(db.rows("SELECT req_id FROM chz_logs ORDER BY req_id"), (QStringList{"millisNew", "recent"}));
    }
};

QTEST_MAIN(TestChzLog)
#include "tst_chzlog.moc"
