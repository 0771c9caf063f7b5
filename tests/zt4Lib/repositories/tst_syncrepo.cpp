#include "core/exceptions/DBException.h"
#include "db/ThreadStorage.h"
#include "repositories/SyncRepo.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using TestSupport::MigratedPointDatabase;

// The change-queue statements on a real migrated point database.
class tst_SyncRepo : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;

    static Sync change(int n, const QString &table = QStringLiteral("receipt_item"))
    {
        Sync row;
        row.uuid = QStringLiteral("change-%1").arg(n);
        row.entity_uuid = QStringLiteral("entity-%1").arg(n % 7);
        row.name = table;
        row.body = QJsonObject{{QStringLiteral("n"), n}};
        row.updated_by = 3;
        row.updated_at = 1700000000 + n;
        return row;
    }

    static QList<Sync> changes(int count)
    {
        QList<Sync> rows;
        rows.reserve(count);
        for (int n = 0; n < count; ++n)
            rows << change(n);
        return rows;
    }

    // Waits for the future and tells whether it failed with a DBException.
    template <typename T>
    static bool failsWithDbException(QFuture<T> future)
    {
        if (!TestSupport::waitFor(future, 60000))
            return false;
        try {
            future.waitForFinished();
        } catch (const DBException &) {
            return true;
        }
        return false;
    }

    static QStringList uuidsOf(const QList<Sync> &rows)
    {
        QStringList uuids;
        for (const Sync &row : rows)
            uuids << row.uuid;
        return uuids;
    }

private Q_SLOTS:
    void initTestCase() { m_db = std::make_unique<MigratedPointDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM sync")));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM mqtt_sync")));
    }

    // One call of 40,000 changes, far beyond the engine's limit of bound values
    // in one statement, is written whole and in list order, or not at all.
    void aLongListIsWrittenWholeOrNotAtAll_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("lastRowBroken");
        QTest::newRow("sync") << int(Sync::Table::Sync) << false;
        QTest::newRow("sync, last row refused") << int(Sync::Table::Sync) << true;
        QTest::newRow("mqtt_sync") << int(Sync::Table::MqttSync) << false;
        QTest::newRow("mqtt_sync, last row refused") << int(Sync::Table::MqttSync) << true;
    }
    void aLongListIsWrittenWholeOrNotAtAll()
    {
        QFETCH(int, table);
        QFETCH(bool, lastRowBroken);
        constexpr int kRows = 40000;
        QList<Sync> rows = changes(kRows);
        const bool local = Sync::Table(table) == Sync::Table::Sync;
        const QString name = Sync::tableName(Sync::Table(table));
        if (lastRowBroken) {
            // The database refuses the last row of the list.
            rows.last().entity_uuid = QStringLiteral("refused");
            QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON %1 "
                                              "WHEN NEW.entity_uuid = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(name)));
        }
        const auto dropTrigger = qScopeGuard([this] { m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_row")); });

        VoidFuture written = local ? SyncRepo::insert(rows) : SyncRepo::insertMqttSync(rows);
        if (lastRowBroken) {
            QVERIFY(failsWithDbException(written));
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)), 0);
            return;
        }
        QVERIFY(TestSupport::waitFor(written, 60000));
        written.waitForFinished();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)), kRows);
        // In list order: row numbers rise with the position in the list.
        const QString orderColumn = local ? QStringLiteral("id") : QStringLiteral("rowid");
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 a JOIN %1 b ON a.%2 < b.%2 "
                                             "WHERE a.uuid = 'change-39998' AND b.uuid = 'change-39999'")
                                  .arg(name, orderColumn)),
                 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(DISTINCT uuid) FROM %1").arg(name)), kRows);
    }

    // Read in batches and marked, the changes come back exactly once each, in
    // the order they were written, from both tables.
    void unsentChangesComeBackInTheOrderWritten_data()
    {
        QTest::addColumn<int>("table");
        QTest::newRow("sync") << int(Sync::Table::Sync);
        QTest::newRow("mqtt_sync") << int(Sync::Table::MqttSync);
    }
    void unsentChangesComeBackInTheOrderWritten()
    {
        QFETCH(int, table);
        const Sync::Table which = Sync::Table(table);
        const QList<Sync> written = changes(10);
        // Two writes: the order spans calls as well.
        QVERIFY(TestSupport::waitFor(which == Sync::Table::Sync ? SyncRepo::insert(written.mid(0, 4))
                                                                 : SyncRepo::insertMqttSync(written.mid(0, 4))));
        QVERIFY(TestSupport::waitFor(which == Sync::Table::Sync ? SyncRepo::insert(written.mid(4))
                                                                 : SyncRepo::insertMqttSync(written.mid(4))));

        QStringList read;
        for (int batch = 0; batch < 10; ++batch) {
            QFuture<QList<Sync>> rows = which == Sync::Table::Sync ? SyncRepo::unsynced(3) : SyncRepo::unsyncedMqtt(3);
            QVERIFY(TestSupport::waitFor(rows));
            if (rows.result().isEmpty())
                break;
            QVERIFY(rows.result().size() <= 3);
            read << uuidsOf(rows.result());
            QFuture<int> marked = which == Sync::Table::Sync ? SyncRepo::synced(uuidsOf(rows.result()))
                                                             : SyncRepo::mqttSynced(uuidsOf(rows.result()));
            QVERIFY(TestSupport::waitFor(marked));
            QCOMPARE(marked.result(), int(rows.result().size()));
        }
        QCOMPARE(read, uuidsOf(written));
    }

    // What a row holds comes back as written; `mqtt_sync` keeps no author or time.
    void rowsReadBackAsWritten()
    {
        Sync row = change(1, QStringLiteral("order"));
        row.body = QJsonObject{{QStringLiteral("comment"), QStringLiteral("it's \"%1\" \\ 100%")},
                               {QStringLiteral("nested"), QJsonObject{{QStringLiteral("a"), 1}}},
                               {QStringLiteral("name"), QStringLiteral("Борщ «Домашний» — 1½ порции")}};
        Sync sent = change(2);
        sent.is_sync = true;
        QVERIFY(TestSupport::waitFor(SyncRepo::insert({row, sent})));
        QVERIFY(TestSupport::waitFor(SyncRepo::insertMqttSync({row})));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT is_sync FROM sync WHERE uuid = 'change-2'")), 1);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT body FROM sync WHERE uuid = 'change-1'")).value(0),
                 QString::fromUtf8(QJsonDocument(row.body).toJson(QJsonDocument::Compact)));
        // Stored as text in both tables, never as a blob.
        QCOMPARE(m_db->rows(QStringLiteral("SELECT typeof(body) FROM sync WHERE uuid = 'change-1'")).value(0),
                 QStringLiteral("text"));
        QCOMPARE(m_db->rows(QStringLiteral("SELECT typeof(body) || '|' || body FROM mqtt_sync")),
                 QStringList{QStringLiteral("text|")
                             + QString::fromUtf8(QJsonDocument(row.body).toJson(QJsonDocument::Compact))});

        QFuture<QList<Sync>> local = SyncRepo::unsynced(-1);
        QFuture<QList<Sync>> peer = SyncRepo::unsyncedMqtt(-1);
        QVERIFY(TestSupport::waitFor(local) && TestSupport::waitFor(peer));
        QCOMPARE(local.result().size(), 1);
        const Sync back = local.result().first();
        QVERIFY(back.id > 0);
        QCOMPARE(back.uuid, row.uuid);
        QCOMPARE(back.entity_uuid, row.entity_uuid);
        QCOMPARE(back.name, QStringLiteral("order"));
        QCOMPARE(back.body, row.body);
        QCOMPARE(back.updated_by, quint64(3));
        QCOMPARE(back.updated_at, qint64(1700000001));
        QCOMPARE(peer.result().size(), 1);
        const Sync passedOn = peer.result().first();
        QCOMPARE(passedOn.body, row.body);
        QCOMPARE(passedOn.id, quint64(0));
        QCOMPARE(passedOn.updated_by, quint64(0));
        QCOMPARE(passedOn.updated_at, qint64(0));
    }

    // Marking answers how many unsent rows it marked: sent and unknown uuids
    // change nothing; an empty list runs no statement; many uuids go at once.
    void markingCountsOnlyUnsentRows()
    {
        QVERIFY(TestSupport::waitFor(SyncRepo::insert(changes(1200))));
        QFuture<int> first = SyncRepo::synced({QStringLiteral("change-0"), QStringLiteral("change-1")});
        QVERIFY(TestSupport::waitFor(first));
        QCOMPARE(first.result(), 2);
        QFuture<int> again = SyncRepo::synced({QStringLiteral("change-1"), QStringLiteral("nowhere")});
        QVERIFY(TestSupport::waitFor(again));
        QCOMPARE(again.result(), 0);
        QFuture<int> none = SyncRepo::synced({});
        QVERIFY(none.isFinished());
        QCOMPARE(none.result(), 0);

        QStringList rest;
        for (int n = 0; n < 1200; ++n)
            rest << QStringLiteral("change-%1").arg(n);
        QFuture<int> many = SyncRepo::synced(rest);
        QVERIFY(TestSupport::waitFor(many));
        QCOMPARE(many.result(), 1198);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")), 0);
    }

    // Called on a pool thread (a flow, the exchange) the statements run there
    // at once, inside the thread's own transaction when it holds one.
    void onAPoolThreadTheWriteJoinsTheThreadsTransaction()
    {
        QFuture<qlonglong> run = QtConcurrent::run([] {
            QSqlDatabase db = ThreadStorage::instance()->database();
            db.transaction();
            VoidFuture written = SyncRepo::insert(changes(150));
            const bool finishedAtOnce = written.isFinished();
            db.rollback();
            return finishedAtOnce ? qlonglong(1) : qlonglong(0);
        });
        QVERIFY(TestSupport::waitFor(run));
        QCOMPARE(run.result(), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync")), 0);
    }
};

QTEST_MAIN(tst_SyncRepo)
#include "tst_syncrepo.moc"
