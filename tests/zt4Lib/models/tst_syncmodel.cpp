#include "core/exceptions/DBException.h"
#include "db/SqlTransaction.h"
#include "env/EnvVariable.h"
#include "models/HeardRows.h"
#include "models/ReceiptModel.h"
#include "models/SyncModel.h"
#include "models/UnsentChangeCount.h"
#include "records/Receipt.h"
#include "records/Shift.h"
#include "records/ShiftAmount.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

using TestSupport::MigratedPointDatabase;

class tst_SyncModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;

    static User userWithId(int id)
    {
        User user;
        user.id = id;
        user.updated_at = id;
        return user;
    }

    static ShiftAmount amount(const QString &uuid)
    {
        ShiftAmount record;
        record.uuid = uuid;
        record.shift_uuid = QStringLiteral("shift-1");
        record.type = QStringLiteral("created");
        record.amount = 1500;
        record.created_at = 1700000000;
        return record;
    }

    // Fills `sync` with sent rows numbered 1..sent (by row id) and `mqtt_sync` with two rows.
    void fillQueues(int sent)
    {
        QVERIFY(m_db->exec(QStringLiteral(
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                               "SELECT 'sent-' || i, 'e', 'order', '{}', 1 FROM n"),
                           {sent}));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                                          "VALUES ('unsent-old', 'e', 'order', '{}', 0)")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO mqtt_sync (uuid, entity_uuid, name, body, is_sync) "
                                          "VALUES ('m-sent', 'e', 'order', '{}', 1), ('m-unsent', 'e', 'order', '{}', 0)")));
    }

private Q_SLOTS:
    void initTestCase() { m_db = std::make_unique<MigratedPointDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM sync")));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM mqtt_sync")));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM heard_row")));
    }

    void queuesARecordStampedWithTheCurrentUser()
    {
        EnvVariable<User> user(userWithId(5));
        SyncModel model(&user);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        ShiftAmount record = amount(QStringLiteral("amount-1"));
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        VoidFuture queued = model.insert(&record);
        QVERIFY(TestSupport::waitFor(queued));
        queued.waitForFinished();

        QSqlQuery row(m_db->db());
        QVERIFY(row.exec(QStringLiteral("SELECT uuid, entity_uuid, name, body, is_sync, updated_by, updated_at FROM sync")));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString().size(), 36);
        QVERIFY(!row.value(0).toString().contains(QLatin1Char('{')));
        QCOMPARE(row.value(1).toString(), QStringLiteral("amount-1"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("shift_amount"));
        QCOMPARE(QJsonDocument::fromJson(row.value(3).toByteArray()).object(), record.toJson());
        QCOMPARE(row.value(4).toInt(), 0);
        QCOMPARE(row.value(5).toInt(), 5);
        QVERIFY(row.value(6).toLongLong() >= before);
        QVERIFY(!row.next());

        // The count follows the write on the model's own thread.
        QTRY_COMPARE(model.rowCount(), 1);
        QCOMPARE(resets.size(), 1);
    }

    void propertyRecordsQueueTheirChangedFields()
    {
        EnvVariable<User> user(userWithId(3));
        SyncModel model(&user);
        Shift shift;
        shift.set_uuid(QStringLiteral("shift-9"));
        shift.set_number(12);
        VoidFuture queued = model.insert(&shift);
        QVERIFY(TestSupport::waitFor(queued));
        queued.waitForFinished();

        QSqlQuery row(m_db->db());
        QVERIFY(row.exec(QStringLiteral("SELECT entity_uuid, name, body FROM sync")));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("shift-9"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("shift"));
        const QJsonObject body = QJsonDocument::fromJson(row.value(2).toByteArray()).object();
        QCOMPARE(body, shift.changedToJson());
        QCOMPARE(body.value(QStringLiteral("number")).toInt(), 12);
        QVERIFY(!body.contains(QStringLiteral("type")));
    }

    // A receipt heard from another terminal goes out whole with this terminal's first change of it,
    // and with its changed columns alone after that; a receipt nobody heard (made here, or the back
    // office's) goes with its changed columns; a mark of a row this terminal queued before is none.
    void theFirstChangeOfAHeardRowGoesWhole_data()
    {
        QTest::addColumn<bool>("heard");
        QTest::addColumn<bool>("queuedBefore");
        QTest::addColumn<bool>("whole");
        QTest::newRow("heard") << true << false << true;
        QTest::newRow("not heard") << false << false << false;
        QTest::newRow("heard after a change of its own") << true << true << false;
    }
    void theFirstChangeOfAHeardRowGoesWhole()
    {
        QFETCH(bool, heard);
        QFETCH(bool, queuedBefore);
        QFETCH(bool, whole);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM receipt")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, type, total_amount, is_paid, "
                                          "created_at, updated_at) VALUES ('r-1', 'o-1', 's-1', 'full', 50000, 0, 100, 100)")));
        EnvVariable<User> user(userWithId(3));
        SyncModel model(&user);
        if (queuedBefore) {
            Receipt own;
            own.uuid = QStringLiteral("r-1");
            own.set_total_amount(50000);
            QVERIFY(TestSupport::waitFor(model.insertV2(QList<Receipt>{own})));
        }
        if (heard)
            HeardRows::mark(QStringLiteral("receipt"), {QStringLiteral("r-1")}, 100);
        const auto change = [&model](int percent, qint64 at) {
            Receipt receipt;
            receipt.uuid = QStringLiteral("r-1");
            receipt.created_at = 100;
            receipt.set_discount_base_percent(percent);
            receipt.set_updated_at(at);
            return TestSupport::waitFor(model.insertV2(QList<Receipt>{receipt}));
        };
        QVERIFY(change(500, 200));
        QVERIFY(change(700, 300));
        QList<QJsonObject> bodies;
        for (const QString &body : m_db->rows(QStringLiteral("SELECT body FROM sync WHERE entity_uuid = 'r-1' ORDER BY id")))
            bodies << QJsonDocument::fromJson(body.toUtf8()).object();
        QCOMPARE(bodies.size(), queuedBefore ? 3 : 2);
        const QJsonObject first = bodies.at(queuedBefore ? 1 : 0);
        QCOMPARE(first.value(QStringLiteral("discount_base_percent")).toInt(), 500);
        QCOMPARE(first.value(QStringLiteral("updated_at")).toInteger(), 200);
        QCOMPARE(first.value(QStringLiteral("order_uuid")).toString(), whole ? QStringLiteral("o-1") : QString());
        QCOMPARE(first.value(QStringLiteral("shift_uuid")).toString(), whole ? QStringLiteral("s-1") : QString());
        QCOMPARE(first.value(QStringLiteral("total_amount")).toInt(), whole ? 50000 : 0);
        QCOMPARE(bodies.last().keys(), (QStringList{"created_at", "discount_base_percent", "updated_at", "uuid"}));
        // A row heard stays one not made here.
        QCOMPARE(m_db->rows(QStringLiteral("SELECT uuid || '|' || sent_whole FROM heard_row")),
                 heard && !queuedBefore ? QStringList{QStringLiteral("r-1|1")} : QStringList());
    }

    // A change whose every value the queue already carries for its record (its
    // earlier changes laid over each other in order) is not queued again.
    void aVersionAlreadyQueuedIsNotQueuedAgain_data()
    {
        const QJsonObject now = amount(QStringLiteral("amount-1")).toJson();
        const auto with = [&now](const char *column, const QJsonValue &value) {
            QJsonObject body = now;
            body.insert(QLatin1String(column), value);
            return body;
        };
        QJsonObject withoutType = now;
        withoutType.remove(QStringLiteral("type"));
        const QJsonObject onlyAmount{{"uuid", "amount-1"}, {"amount", 1500}};
        QTest::addColumn<QString>("storedTable");
        QTest::addColumn<QList<QJsonObject>>("stored");
        QTest::addColumn<bool>("queued");
        // The table of a change of the same uuid queued after them, if any.
        QTest::addColumn<QString>("newerTable");
        QTest::newRow("nothing queued before")
            << QStringLiteral("shift_amount") << QList<QJsonObject>{} << true << QString();
        QTest::newRow("the same version") << QStringLiteral("shift_amount") << QList<QJsonObject>{now} << false
                                          << QString();
        QTest::newRow("the same version after older ones")
            << QStringLiteral("shift_amount") << QList<QJsonObject>{with("amount", 1), with("amount", 2), now} << false
            << QString();
        QTest::newRow("a value changed since") << QStringLiteral("shift_amount")
                                               << QList<QJsonObject>{with("amount", 999)} << true << QString();
        QTest::newRow("an older version the same, the newest not")
            << QStringLiteral("shift_amount") << QList<QJsonObject>{now, with("amount", 999)} << true << QString();
        QTest::newRow("the newest change carries only what changed")
            << QStringLiteral("shift_amount") << QList<QJsonObject>{with("amount", 999), onlyAmount} << false
            << QString();
        QTest::newRow("a column never queued") << QStringLiteral("shift_amount") << QList<QJsonObject>{withoutType}
                                               << true << QString();
        QTest::newRow("another table's record of the same uuid")
            << QStringLiteral("order") << QList<QJsonObject>{now} << true << QString();
        QTest::newRow("the same version, another table's change of the uuid newer")
            << QStringLiteral("shift_amount") << QList<QJsonObject>{now} << false << QStringLiteral("order");
        QTest::newRow("a value changed since, another table's change of the uuid newer")
            << QStringLiteral("shift_amount") << QList<QJsonObject>{with("amount", 999)} << true
            << QStringLiteral("order");
    }
    void aVersionAlreadyQueuedIsNotQueuedAgain()
    {
        QFETCH(QString, storedTable);
        QFETCH(QList<QJsonObject>, stored);
        QFETCH(bool, queued);
        QFETCH(QString, newerTable);
        for (qsizetype i = 0; i < stored.size(); ++i) {
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) VALUES (?, 'amount-1', ?, ?, ?)"),
                               {QStringLiteral("earlier-%1").arg(i), storedTable,
                                QString::fromUtf8(QJsonDocument(stored.at(i)).toJson(QJsonDocument::Compact)), int(i % 2)}));
        }
        if (!newerTable.isEmpty()) {
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                                              "VALUES ('newer', 'amount-1', ?, '{\"uuid\":\"amount-1\"}', 0)"),
                               {newerTable}));
        }
        // Other records' changes around them change nothing.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                                          "VALUES ('other', 'amount-2', 'shift_amount', '{\"uuid\":\"amount-2\"}', 0)")));
        EnvVariable<User> user(userWithId(1));
        SyncModel model(&user);
        ShiftAmount record = amount(QStringLiteral("amount-1"));
        VoidFuture written = model.insert(&record);
        QVERIFY(TestSupport::waitFor(written));
        written.waitForFinished();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync")),
                 qlonglong(stored.size()) + 1 + (newerTable.isEmpty() ? 0 : 1) + (queued ? 1 : 0));
    }

    // Within one write too: a record's second change that repeats its first is left out.
    void aRepeatedChangeInOneWriteIsQueuedOnce_data()
    {
        QTest::addColumn<int>("secondAmount");
        QTest::addColumn<int>("queued");
        QTest::newRow("the same twice") << 1500 << 1;
        QTest::newRow("changed between") << 1700 << 2;
    }
    void aRepeatedChangeInOneWriteIsQueuedOnce()
    {
        QFETCH(int, secondAmount);
        QFETCH(int, queued);
        EnvVariable<User> user(userWithId(1));
        SyncModel model(&user);
        ShiftAmount first = amount(QStringLiteral("amount-1"));
        ShiftAmount second = amount(QStringLiteral("amount-1"));
        second.amount = secondAmount;
        VoidFuture written = model.insert(QList<SyncEntity *>{&first, &second});
        QVERIFY(TestSupport::waitFor(written));
        written.waitForFinished();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync")), qlonglong(queued));
    }

    // A list queues one change per record in one write, each counted once.
    void listsQueueOneChangeEach_data()
    {
        QTest::addColumn<QStringList>("uuids");
        QTest::addColumn<bool>("property");
        QTest::addColumn<int>("queued");
        QTest::newRow("plain records") << QStringList{"a-1", "a-2", "a-3"} << false << 3;
        QTest::newRow("property records") << QStringList{"s-1", "s-2"} << true << 2;
        QTest::newRow("empty list") << QStringList{} << false << 0;
    }
    void listsQueueOneChangeEach()
    {
        QFETCH(QStringList, uuids);
        QFETCH(bool, property);
        QFETCH(int, queued);
        EnvVariable<User> user(userWithId(4));
        SyncModel model(&user);

        QList<ShiftAmount> amounts;
        QList<Shift> shifts;
        for (const QString &uuid : uuids) {
            amounts << amount(uuid);
            Shift shift;
            shift.set_uuid(uuid);
            shift.set_number(int(shifts.size()) + 1);
            shifts << shift;
        }
        VoidFuture written = property ? model.insertV2(shifts) : model.insert(amounts);
        QVERIFY(TestSupport::waitFor(written));
        written.waitForFinished();

        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync")), qlonglong(queued));
        QTRY_COMPARE(model.rowCount(), queued);
        for (qsizetype i = 0; i < queued; ++i) {
            const QString uuid = uuids.at(i);
            const QByteArray body = m_db->rows(QStringLiteral("SELECT body FROM sync WHERE entity_uuid = '%1'").arg(uuid))
                                        .value(0)
                                        .toUtf8();
            QCOMPARE(QJsonDocument::fromJson(body).object(),
                     property ? shifts.at(i).changedToJson() : amounts.at(i).toJson());
        }
    }

    void theStampFollowsTheUserVariable()
    {
        EnvVariable<User> user;
        SyncModel model(&user);
        SyncModel withoutUser(nullptr);

        ShiftAmount first = amount(QStringLiteral("nobody"));
        QVERIFY(TestSupport::waitFor(model.insert(&first)));
        user.set(userWithId(7));
        ShiftAmount second = amount(QStringLiteral("seven"));
        QVERIFY(TestSupport::waitFor(model.insert(&second)));
        user.set(userWithId(9));
        // A flow on a pool thread stamps with the user of that moment.
        VoidFuture fromPool = QtConcurrent::run([&model] {
                                  ShiftAmount third = amount(QStringLiteral("nine"));
                                  model.insert(&third).waitForFinished();
                              });
        QVERIFY(TestSupport::waitFor(fromPool));
        ShiftAmount fourth = amount(QStringLiteral("no-variable"));
        QVERIFY(TestSupport::waitFor(withoutUser.insert(&fourth)));

        QCOMPARE(m_db->scalar(QStringLiteral("SELECT updated_by FROM sync WHERE entity_uuid = 'nobody'")), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT updated_by FROM sync WHERE entity_uuid = 'seven'")), 7);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT updated_by FROM sync WHERE entity_uuid = 'nine'")), 9);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT updated_by FROM sync WHERE entity_uuid = 'no-variable'")), 0);
        QTRY_COMPARE(model.rowCount(), 3);
    }

    void updateCountsTheUnsentChangesOfBothQueues()
    {
        EnvVariable<User> user;
        SyncModel model(&user);
        fillQueues(3);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                                          "VALUES ('unsent-new', 'e', 'order', '{}', 0)")));
        QThread *resetOn = nullptr;
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { resetOn = QThread::currentThread(); },
                Qt::DirectConnection);

        VoidFuture counted = model.update();
        QVERIFY(TestSupport::waitFor(counted));
        counted.waitForFinished();
        // Two unsent of `sync`, one of `mqtt_sync`; the answer comes after the count is in place.
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(resetOn, QThread::currentThread());
    }

    void trimKeepsTheNewestSentChangesAndEveryUnsentOne()
    {
        EnvVariable<User> user;
        SyncModel model(&user);
        fillQueues(5003);

        VoidFuture trimmed = model.removeOldEntity(2);
        QVERIFY(TestSupport::waitFor(trimmed));
        trimmed.waitForFinished();

        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 1")), 5000);
        // The three oldest by row number went.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE uuid IN ('sent-1', 'sent-2', 'sent-3')")),
                 0);
        QVERIFY(m_db->has(QStringLiteral("sync"), QStringLiteral("uuid"), QStringLiteral("sent-4")));
        QVERIFY(m_db->has(QStringLiteral("sync"), QStringLiteral("uuid"), QStringLiteral("unsent-old")));
        QVERIFY(!m_db->has(QStringLiteral("mqtt_sync"), QStringLiteral("uuid"), QStringLiteral("m-sent")));
        QVERIFY(m_db->has(QStringLiteral("mqtt_sync"), QStringLiteral("uuid"), QStringLiteral("m-unsent")));
    }

    void readOnlyQueuesCountsAndTrimsNothing()
    {
        EnvVariable<User> user(userWithId(4));
        SyncModel model(&user);
        fillQueues(5003);
        model.setReadOnly(true);

        ShiftAmount record = amount(QStringLiteral("support"));
        const VoidFuture queued = model.insert(&record);
        const VoidFuture counted = model.update();
        const VoidFuture trimmed = model.removeOldEntity();
        QVERIFY(queued.isFinished() && counted.isFinished() && trimmed.isFinished());
        // A count handed back to this thread would have landed by now.
        QVERIFY(TestSupport::settlePoolWork());

        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!m_db->has(QStringLiteral("sync"), QStringLiteral("entity_uuid"), QStringLiteral("support")));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync")), 5004);
        QVERIFY(m_db->has(QStringLiteral("mqtt_sync"), QStringLiteral("uuid"), QStringLiteral("m-sent")));
    }

    // Increments and recounts reach the GUI thread in any order. Events:
    // "w<stamp>" a write's increment; "r<serial>:<seen writes>:<counted>" a recount.
    void countKeepsEveryChangeOnce_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("expected");
        QTest::newRow("increment, then the recount that saw it") << QStringList{"w1", "r1:1:1"} << 1;
        QTest::newRow("recount that saw a write, then its increment") << QStringList{"r1:1:1", "w1"} << 1;
        QTest::newRow("increment, then a recount that ran before the write") << QStringList{"w1", "r1:0:0"} << 1;
        QTest::newRow("recount that ran before the write, then its increment") << QStringList{"r1:0:0", "w1"} << 1;
        QTest::newRow("an older recount arriving late is dropped") << QStringList{"w1", "w2", "r2:2:2", "r1:0:0"} << 2;
        // The changes went to the back office meanwhile: the recount finds none.
        QTest::newRow("recount after the changes were sent") << QStringList{"w1", "w2", "r1:2:0"} << 0;
        QTest::newRow("writes on both sides of a recount, out of order")
            << QStringList{"w3", "w1", "r1:2:2", "w2", "w4"} << 4;
        QTest::newRow("two recounts between writes") << QStringList{"w2", "r1:1:1", "w1", "r2:2:2", "w3"} << 3;
        QTest::newRow("a repeated increment counts once") << QStringList{"w1", "w1"} << 1;
        // "f": the steps forgotten while no recount waits; the later recount sees them.
        QTest::newRow("steps forgotten, then a recount that saw them") << QStringList{"w1", "w2", "f", "r1:2:2"} << 2;
        QTest::newRow("a step forgotten, another while the recount ran") << QStringList{"w1", "f", "w2", "r1:1:1"} << 2;
    }
    void countKeepsEveryChangeOnce()
    {
        QFETCH(QStringList, events);
        QFETCH(int, expected);
        UnsentChangeCount count;
        for (const QString &event : events) {
            if (event.startsWith(QLatin1Char('w'))) {
                count.addWrite(event.mid(1).toULongLong());
            } else if (event == QLatin1String("f")) {
                count.forgetSteps();
                QCOMPARE(count.keptSteps(), 0);
            } else {
                const QStringList parts = event.mid(1).split(QLatin1Char(':'));
                count.applyRecount(parts.at(0).toULongLong(), parts.at(1).toULongLong(), parts.at(2).toInt());
            }
        }
        QCOMPARE(count.value(), expected);
    }

    // A day of writes with no recount waiting keeps no step of the count in memory, and a
    // recount's steps go once it is in; the count stays the queue's.
    void theCountKeepsNoStepWhileNoRecountWaits()
    {
        EnvVariable<User> user(userWithId(3));
        SyncModel model(&user);
        constexpr int kWrites = 300;
        QList<VoidFuture> writes;
        for (int i = 0; i < kWrites; ++i) {
            ShiftAmount record = amount(QStringLiteral("kept-%1").arg(i));
            writes << model.insert(&record);
        }
        for (const VoidFuture &write : std::as_const(writes))
            QVERIFY(TestSupport::waitFor(write));
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), kWrites, 30000);
        QCOMPARE(model.keptCountSteps(), 0);

        ShiftAmount during = amount(QStringLiteral("during"));
        VoidFuture counted = model.update();
        VoidFuture written = model.insert(&during);
        QVERIFY(TestSupport::waitFor(counted));
        QVERIFY(TestSupport::waitFor(written));
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), kWrites + 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(model.keptCountSteps(), 0, 30000);
        QCOMPARE(model.rowCount(), kWrites + 1);
    }

    // Writers on the pool and recounts from the GUI thread at once: the count
    // never shows more changes than the queue holds, and when all is done it
    // matches the queue without a further recount.
    void concurrentWritesAndRecountsCountEachChangeOnce()
    {
        EnvVariable<User> user(userWithId(3));
        SyncModel model(&user);
        constexpr int kWriters = 2;
        constexpr int kWritesEach = 150;
        std::atomic<int> failed{0};
        QString overcount;
        connect(&model, &QAbstractItemModel::modelReset, this, [&] {
            // Rows are only added here, so the queue can only have grown since the count.
            const qlonglong queued = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0"));
            if (overcount.isEmpty() && model.rowCount() > queued)
                overcount = QStringLiteral("%1 counted, %2 queued").arg(model.rowCount()).arg(queued);
        });

        QThreadPool writers;
        writers.setMaxThreadCount(kWriters);
        for (int w = 0; w < kWriters; ++w) {
            writers.start([&, w] {
                for (int i = 0; i < kWritesEach; ++i) {
                    ShiftAmount record = amount(QStringLiteral("w%1-%2").arg(w).arg(i));
                    // On a pool thread the write has run when insert answers.
                    VoidFuture written = model.insert(&record);
                    try {
                        written.waitForFinished();
                    } catch (...) {
                        failed.fetch_add(1);
                    }
                }
            });
        }
        QList<VoidFuture> recounts;
        while (writers.activeThreadCount() > 0) {
            recounts << model.update();
            QCoreApplication::processEvents();
        }
        QVERIFY(writers.waitForDone(60000));
        for (const VoidFuture &recount : recounts)
            QVERIFY(TestSupport::waitFor(recount));

        QCOMPARE(failed.load(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")), kWriters * kWritesEach);
        QTRY_COMPARE(model.rowCount(), kWriters * kWritesEach);
        // A late recount handed back would have landed by now.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(model.rowCount(), kWriters * kWritesEach);
        QVERIFY2(overcount.isEmpty(), qPrintable(overcount));
    }

    // Local changes are announced after their write, on the GUI thread, as
    // written and in order; a change from another terminal and changes passed
    // on to the back office are counted but not announced.
    void localChangesAreAnnouncedOnce()
    {
        EnvVariable<User> user(userWithId(2));
        SyncModel model(&user);
        QList<QList<Sync>> announced;
        QList<QThread *> announcedOn;
        connect(&model, &SyncModel::inserted, this, [&](const QList<Sync> &rows) {
            announced << rows;
            announcedOn << QThread::currentThread();
        });

        const QList<ShiftAmount> pair{amount(QStringLiteral("first")), amount(QStringLiteral("second"))};
        QVERIFY(TestSupport::waitFor(model.insert(pair)));
        ShiftAmount fromPeer = amount(QStringLiteral("from-peer"));
        QVERIFY(TestSupport::waitFor(model.insert(&fromPeer, true)));
        Sync passedOn;
        passedOn.uuid = QStringLiteral("peer-change");
        passedOn.entity_uuid = QStringLiteral("peer-order");
        passedOn.name = QStringLiteral("order");
        passedOn.body = QJsonObject{{QStringLiteral("uuid"), QStringLiteral("peer-order")}};
        QVERIFY(TestSupport::waitFor(model.insertMqttSyncs({passedOn})));

        QTRY_COMPARE(model.rowCount(), 4);
        // A later announcement handed back would have landed by now.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announcedOn.first(), QThread::currentThread());
        const QList<Sync> rows = announced.first();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).entity_uuid, QStringLiteral("first"));
        QCOMPARE(rows.at(1).entity_uuid, QStringLiteral("second"));
        QCOMPARE(rows.at(0).updated_by, quint64(2));
        QCOMPARE(m_db->rows(QStringLiteral("SELECT uuid FROM sync WHERE entity_uuid = 'first'")).value(0), rows.at(0).uuid);
        QVERIFY(m_db->has(QStringLiteral("sync"), QStringLiteral("entity_uuid"), QStringLiteral("from-peer")));
        QVERIFY(m_db->has(QStringLiteral("mqtt_sync"), QStringLiteral("uuid"), QStringLiteral("peer-change")));
    }

    // Changes queued inside a transaction reach the other terminals (and the
    // count) only once it commits, and never when it is rolled back; a
    // savepoint's changes share the fate of the transaction around it. The
    // screens' reload of a store written there follows the same rule.
    void onlyCommittedChangesAreAnnounced_data()
    {
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<int>("inner"); // 0 none, 1 released, 2 rolled back
        QTest::addColumn<QStringList>("announced");

        const QString after = QStringLiteral("after");
        QTest::newRow("committed") << true << 0 << QStringList{QStringLiteral("outer"), after};
        QTest::newRow("rolled back") << false << 0 << QStringList{after};
        QTest::newRow("savepoint released in a commit")
            << true << 1 << QStringList{QStringLiteral("outer"), QStringLiteral("inner"), after};
        QTest::newRow("savepoint rolled back in a commit") << true << 2 << QStringList{QStringLiteral("outer"), after};
        QTest::newRow("savepoint released in a rollback") << false << 1 << QStringList{after};
    }
    void onlyCommittedChangesAreAnnounced()
    {
        QFETCH(bool, outerCommits);
        QFETCH(int, inner);
        QFETCH(QStringList, announced);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM receipt")));

        EnvVariable<User> user(userWithId(4));
        SyncModel model(&user);
        QStringList heard;
        connect(&model, &SyncModel::inserted, this, [&](const QList<Sync> &rows) {
            for (const Sync &row : rows)
                heard << row.entity_uuid;
        });
        ReceiptModel store;
        std::atomic<int> reloads{0};
        connect(&store, &ReceiptModel::modelReset, &store, [&] { reloads.fetch_add(1); }, Qt::DirectConnection);

        int heardWhileOpen = -1;
        int reloadsWhileOpen = -1;
        const auto queue = [&model](const QString &uuid) {
            ShiftAmount record = amount(uuid);
            model.insert(&record).waitForFinished();
        };
        VoidFuture work = QtConcurrent::run(QThreadPool::globalInstance(), [&] {
            {
                SqlTransaction outer;
                Receipt receipt;
                receipt.set_uuid(QStringLiteral("receipt-1"));
                receipt.set_shift_uuid(QStringLiteral("shift-1"));
                receipt.set_order_uuid(QStringLiteral("order-1"));
                receipt.set_created_at(1700000000);
                store.insert(receipt).waitForFinished();
                queue(QStringLiteral("outer"));
                if (inner != 0) {
                    SqlTransaction savepoint;
                    queue(QStringLiteral("inner"));
                    if (inner == 1)
                        savepoint.commit();
                }
                // The GUI thread's queue is in order: whatever was announced
                // so far has been delivered when this runs there.
                // Shared: the GUI thread may still be in release() when this thread goes on.
                auto looked = std::make_shared<QSemaphore>();
                QMetaObject::invokeMethod(qApp, [&, looked] {
                    heardWhileOpen = int(heard.size());
                    reloadsWhileOpen = reloads.load();
                    looked->release();
                });
                looked->acquire();
                if (outerCommits)
                    outer.commit();
            }
            queue(QStringLiteral("after"));
        });
        QVERIFY(TestSupport::waitFor(work, 30000));
        work.waitForFinished();

        QTRY_VERIFY_WITH_TIMEOUT(heard.contains(QStringLiteral("after")), 30000);
        QCOMPARE(heardWhileOpen, 0);
        QCOMPARE(reloadsWhileOpen, 0);
        QCOMPARE(heard, announced);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT entity_uuid FROM sync ORDER BY id")), announced);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), int(announced.size()), 30000);
        QCOMPARE(reloads.load(), outerCommits ? 1 : 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM receipt")), qlonglong(outerCommits ? 1 : 0));
    }

    // Reading leaves the count alone; marking takes away only the changes that
    // were unsent, so the count stays true without a recount.
    void markingSentChangesLowersTheCountByWhatWasUnsent()
    {
        EnvVariable<User> user;
        SyncModel model(&user);
        QVERIFY(TestSupport::waitFor(model.insert(QList<ShiftAmount>{amount("a"), amount("b"), amount("c")})));
        Sync peer;
        peer.uuid = QStringLiteral("peer-1");
        peer.entity_uuid = QStringLiteral("o-1");
        peer.name = QStringLiteral("order");
        QVERIFY(TestSupport::waitFor(model.insertMqttSyncs({peer})));
        QTRY_COMPARE(model.rowCount(), 4);

        QFuture<QList<Sync>> local = model.unsyncEnities(2);
        QFuture<QList<Sync>> fromPeers = model.unsyncMqttEntities(10);
        QVERIFY(TestSupport::waitFor(local) && TestSupport::waitFor(fromPeers));
        QCOMPARE(local.result().size(), 2);
        QCOMPARE(local.result().at(0).entity_uuid, QStringLiteral("a"));
        QCOMPARE(local.result().at(1).entity_uuid, QStringLiteral("b"));
        QCOMPARE(fromPeers.result().size(), 1);
        QCOMPARE(model.rowCount(), 4);

        QStringList sent{local.result().at(0).uuid, local.result().at(1).uuid};
        QVERIFY(TestSupport::waitFor(model.synced(sent)));
        // Marked again, or unknown: nothing more to take away.
        QVERIFY(TestSupport::waitFor(model.synced(sent + QStringList{QStringLiteral("unknown")})));
        QVERIFY(TestSupport::waitFor(model.mqttSynced({QStringLiteral("peer-1")})));
        QTRY_COMPARE(model.rowCount(), 1);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0 AND entity_uuid = 'c'")), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT is_sync FROM mqtt_sync WHERE uuid = 'peer-1'")), 1);
    }

    // In support mode the readers answer nothing and marking and passing on do nothing.
    void readOnlyReadsAndMarksNothing()
    {
        EnvVariable<User> user;
        SyncModel model(&user);
        fillQueues(2);
        model.setReadOnly(true);
        QFuture<QList<Sync>> local = model.unsyncEnities(10);
        QFuture<QList<Sync>> peer = model.unsyncMqttEntities(10);
        Sync row;
        row.uuid = QStringLiteral("support-peer");
        row.entity_uuid = QStringLiteral("e");
        row.name = QStringLiteral("order");
        const VoidFuture passed = model.insertMqttSyncs({row});
        const VoidFuture marked = model.synced({QStringLiteral("unsent-old")});
        QVERIFY(local.isFinished() && peer.isFinished() && passed.isFinished() && marked.isFinished());
        QVERIFY(local.result().isEmpty());
        QVERIFY(peer.result().isEmpty());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT is_sync FROM sync WHERE uuid = 'unsent-old'")), 0);
        QVERIFY(!m_db->has(QStringLiteral("mqtt_sync"), QStringLiteral("uuid"), QStringLiteral("support-peer")));
    }

    // Steps of marking and writing meet recounts in any order.
    void marksAndRecountsKeepTheCountTrue_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("expected");
        // "m<stamp>:<n>" marks n changes as sent.
        QTest::newRow("mark after the recount that saw the rows") << QStringList{"w1", "w2", "r1:2:2", "m3:2"} << 0;
        QTest::newRow("mark the recount already saw") << QStringList{"w1", "m2:1", "r1:2:0"} << 0;
        QTest::newRow("recount before the mark arrives late") << QStringList{"w1", "r1:1:1", "m2:1", "w3"} << 1;
        QTest::newRow("mark arriving before the recount that missed it") << QStringList{"m2:1", "r1:1:1"} << 0;
    }
    void marksAndRecountsKeepTheCountTrue()
    {
        QFETCH(QStringList, events);
        QFETCH(int, expected);
        UnsentChangeCount count;
        for (const QString &event : events) {
            const QStringList parts = event.mid(1).split(QLatin1Char(':'));
            if (event.startsWith(QLatin1Char('w')))
                count.addWrite(parts.at(0).toULongLong());
            else if (event.startsWith(QLatin1Char('m')))
                count.addChange(parts.at(0).toULongLong(), -parts.at(1).toInt());
            else
                count.applyRecount(parts.at(0).toULongLong(), parts.at(1).toULongLong(), parts.at(2).toInt());
        }
        QCOMPARE(count.value(), expected);
    }

    void aFailedWriteFailsTheAnswerAndLeavesTheCount()
    {
        EnvVariable<User> user;
        SyncModel model(&user);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE sync RENAME TO away")));
        ShiftAmount record = amount(QStringLiteral("lost"));
        VoidFuture queued = model.insert(&record);
        QVERIFY(TestSupport::waitFor(queued));
        bool failed = false;
        try {
            queued.waitForFinished();
        } catch (const DBException &) {
            failed = true;
        }
        VoidFuture counted = model.update();
        QVERIFY(TestSupport::waitFor(counted));
        bool countFailed = false;
        try {
            counted.waitForFinished();
        } catch (const DBException &) {
            countFailed = true;
        }
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE away RENAME TO sync")));
        QVERIFY(failed);
        QVERIFY(countFailed);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(tst_SyncModel)
#include "tst_syncmodel.moc"
