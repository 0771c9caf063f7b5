#include "core/exceptions/AppException.h"
#include "repositories/EntityRepo.h"
#include "support/OrderFixtures.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

using TestSupport::TestDatabase;

namespace {

// SQLite's limit of bound values per statement (since 3.32).
constexpr int kMaxBoundValues = 32766;

// A hand-written record; its table is chosen per test.
class Note : public SyncEntity
{
public:
    QString table = QStringLiteral("note");
    QString text;
    qint64 amount = 0;

    QString tableName() const override { return table; }
    void fromRow(const QSqlQuery &query) override
    {
        uuid = query.value(QStringLiteral("uuid")).toString();
        text = query.value(QStringLiteral("text")).toString();
        amount = query.value(QStringLiteral("amount")).toLongLong();
    }
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override { return {"uuid", "text", "amount"}; }
    QVariantList toRow() const override { return {uuid, rowValue(text), rowValue(amount)}; }
    QJsonObject toJson() const override { return {{"uuid", uuid}, {"text", jsonValue(text)}}; }
    void fromJson(const QJsonObject &json) override { text = json.value("text").toString(); }
};

Note note(const QString &uuid, const QString &text, qint64 amount = 1)
{
    Note n;
    n.uuid = uuid;
    n.text = text;
    n.amount = amount;
    return n;
}

// A property record that lists a base time among its properties.
class Stamp : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("stamp")
    ZT_COLUMN(QString, label)
    ZT_BASE_COLUMN(created_at)

public:
    bool isValid() const override { return !uuid.isEmpty(); }
};

// Where stamps were read into values, GUI thread or not.
std::atomic<int> g_readsOnGui{0};
std::atomic<int> g_readsElsewhere{0};

// A stamp that notes the thread it is read into values on.
class WatchedStamp : public Stamp
{
public:
    QVariantList toRow() const override
    {
        ++(QThread::currentThread() == QCoreApplication::instance()->thread() ? g_readsOnGui : g_readsElsewhere);
        return Stamp::toRow();
    }
};

struct Outcome
{
    bool finished = false;
    bool canceled = false;
    bool failed = false;
    QString description;
};

Outcome outcomeOf(VoidFuture future)
{
    Outcome outcome;
    TestSupport::waitFor(future);
    outcome.finished = future.isFinished();
    outcome.canceled = future.isCanceled();
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        outcome.failed = true;
        outcome.description = e.description();
    }
    return outcome;
}

template <typename F>
auto onPool(F work) -> std::invoke_result_t<F>
{
    auto future = QtConcurrent::run(std::move(work));
    TestSupport::waitFor(future);
    return future.result();
}

QList<SyncEntity *> pointers(QList<Note> &notes)
{
    QList<SyncEntity *> list;
    for (Note &n : notes)
        list.append(&n);
    return list;
}

} // namespace

class TestEntityRepo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    static qlonglong count(const QString &table, const QString &where = QStringLiteral("1"))
    {
        return TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        // Orders go to the migrated `order` table; these three are shapes of
        // the repository's own tests, not copies of the point's tables.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "CREATE TABLE note (uuid TEXT NOT NULL, text TEXT NOT NULL, amount INTEGER, extra TEXT DEFAULT 'default', "
            "UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)")));
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE plain (uuid TEXT PRIMARY KEY, text TEXT, amount INTEGER)")));
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "CREATE TABLE stamp (label TEXT, created_at INTEGER, uuid TEXT, updated_at INTEGER, "
            "UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)")));
    }

    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM `order`")));
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM note")));
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM plain")));
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM stamp")));
    }

    void emptyLists()
    {
        const VoidFuture inserted = EntityRepo::insert(QList<SyncEntity *>());
        QVERIFY(inserted.isFinished());
        QVERIFY(!inserted.isCanceled());
        QVERIFY(EntityRepo::insert(QList<SyncEntityV2 *>()).isFinished());
        const VoidFuture insertedV2 = EntityRepo::insertV2(QList<Order>());
        QVERIFY(insertedV2.isFinished() && !insertedV2.isCanceled());
        const VoidFuture removed = EntityRepo::remove(QList<SyncEntity *>());
        QVERIFY(removed.isFinished());
        QVERIFY(removed.isCanceled());
    }

    void threadOfTheWrite()
    {
        const Order order = OrderFixtures::makeOrder(1);
        // Holding the file keeps the pool's write waiting, so the call surely returns first.
        QVERIFY(TestDatabase::exec(QStringLiteral("BEGIN EXCLUSIVE")));
        const VoidFuture fromGui = EntityRepo::insertV2(order);
        QVERIFY(!fromGui.isFinished());
        QVERIFY(TestDatabase::exec(QStringLiteral("COMMIT")));
        QVERIFY(!outcomeOf(fromGui).failed);

        const bool finishedAtReturn = onPool([] {
            const Order second = OrderFixtures::makeOrder(2);
            return EntityRepo::insertV2(second).isFinished();
        });
        QVERIFY(finishedAtReturn);
        QCOMPARE(count("`order`"), 2LL);
        QCOMPARE(OrderFixtures::readOrder(TestDatabase::db(), order.uuid).toJson(), order.toJson());
    }

    // A list handed over on the GUI thread is read into values on the pool,
    // where it is written: the GUI thread only shares the list, and what the
    // caller does to its list afterwards does not reach the rows.
    void listIsReadWhereItIsWritten()
    {
        QList<WatchedStamp> stamps;
        for (int i = 0; i < 300; ++i) {
            WatchedStamp stamp;
            stamp.set_uuid(QStringLiteral("w%1").arg(i));
            stamp.set_label(QStringLiteral("as handed over"));
            stamp.set_created_at(i);
            stamps << stamp;
        }
        g_readsOnGui = 0;
        g_readsElsewhere = 0;
        // Holding the file keeps the pool's write waiting, so the caller surely changes its list first.
        QVERIFY(TestDatabase::exec(QStringLiteral("BEGIN EXCLUSIVE")));
        const VoidFuture written = EntityRepo::insertV2(stamps);
        stamps[0].set_label(QStringLiteral("changed afterwards"));
        QVERIFY(TestDatabase::exec(QStringLiteral("COMMIT")));
        QVERIFY(!outcomeOf(written).failed);

        QCOMPARE(g_readsOnGui.load(), 0);
        QCOMPARE(g_readsElsewhere.load(), 300);
        QCOMPARE(count("stamp"), 300LL);
        QCOMPARE(count("stamp", "label = 'as handed over'"), 300LL);
    }

    void upsertReplacesTheWholeRow()
    {
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO note (uuid, text, amount, extra) VALUES ('n1', 'old', 5, 'changed')")));
        const Note replacement = note(QStringLiteral("n1"), QStringLiteral("new"), 0);
        QVERIFY(!outcomeOf(EntityRepo::insert(&replacement)).failed);
        QCOMPARE(count("note"), 1LL);
        {
            QSqlQuery query(TestDatabase::db());
            QVERIFY(query.exec(QStringLiteral("SELECT text, amount IS NULL, extra FROM note")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("new"));
            QVERIFY(query.value(1).toBool());
            // Not named by the record: back to its default.
            QCOMPARE(query.value(2).toString(), QStringLiteral("default"));
        }

        // Within one list the later record of a key wins.
        QList<Order> orders{OrderFixtures::makeOrder(3, QStringLiteral("first")), OrderFixtures::makeOrder(3, QStringLiteral("second"))};
        QVERIFY(!outcomeOf(EntityRepo::insertV2(orders)).failed);
        QCOMPARE(count("`order`"), 1LL);
        QCOMPARE(OrderFixtures::readOrder(TestDatabase::db(), orders.first().uuid).comment, QStringLiteral("second"));
    }

    void awkwardTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophes") << QStringLiteral("Д'Артаньян и 'мушкетёры'");
        QTest::newRow("quotes") << QStringLiteral("\"Кот\" `order` \\\"");
        QTest::newRow("statement") << QStringLiteral("'); DROP TABLE `order`; --");
        QTest::newRow("keywords") << QStringLiteral("SELECT * FROM note WHERE 1=1; DELETE");
        QTest::newRow("placeholders") << QStringLiteral("?, ?1, :uuid, %1");
    }
    void awkwardTexts()
    {
        QFETCH(QString, text);
        QList<Order> orders{OrderFixtures::makeOrder(10, text), OrderFixtures::makeOrder(11, text)};
        orders[1].set_status(text);
        QVERIFY(!outcomeOf(EntityRepo::insertV2(orders)).failed);
        const Order read = OrderFixtures::readOrder(TestDatabase::db(), orders[1].uuid);
        QCOMPARE(read.comment, text);
        QCOMPARE(read.status, text);
        QCOMPARE(count("`order`"), 2LL);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('order', 'note')")), 2LL);
    }

    void unmarkedRecordIsWrittenWhole()
    {
        Order order;
        order.fromJson(OrderFixtures::makeOrder(20).toJson());
        QCOMPARE(order.changeMask(), 0ULL);
        QVERIFY(!outcomeOf(EntityRepo::insert(static_cast<const SyncEntityV2 *>(&order))).failed);
        QCOMPARE(OrderFixtures::readOrder(TestDatabase::db(), order.uuid).toJson(), order.toJson());
    }

    void baseTimeListedTwice()
    {
        Stamp stamp;
        stamp.set_uuid(QStringLiteral("s1"));
        stamp.set_label(QStringLiteral("x"));
        stamp.set_created_at(77);
        QCOMPARE(stamp.columns().count(QStringLiteral("created_at")), 2);
        QVERIFY(!outcomeOf(EntityRepo::insertV2(stamp)).failed);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT created_at FROM stamp WHERE uuid = 's1'")), 77LL);
    }

    void duplicateKeyWithoutReplaceRuleFails()
    {
        Note first = note(QStringLiteral("k"), QStringLiteral("first"));
        first.table = QStringLiteral("plain");
        QVERIFY(!outcomeOf(EntityRepo::insert(&first)).failed);
        Note second = note(QStringLiteral("k"), QStringLiteral("second"));
        second.table = QStringLiteral("plain");
        const Outcome outcome = outcomeOf(EntityRepo::insert(&second));
        QVERIFY(outcome.failed);
        QVERIFY2(outcome.description.contains(QLatin1String("UNIQUE")), qPrintable(outcome.description));
        QCOMPARE(count("plain", "text = 'first'"), 1LL);
    }

    void removeByUuid()
    {
        QList<Note> notes{note("a", "1"), note("b", "2"), note("c", "3")};
        QVERIFY(!outcomeOf(EntityRepo::insert(pointers(notes))).failed);
        const Note absent = note(QStringLiteral("zzz"), QStringLiteral("-"));
        QVERIFY(!outcomeOf(EntityRepo::remove(&absent)).failed);
        QCOMPARE(count("note"), 3LL);
        QVERIFY(!outcomeOf(EntityRepo::remove(&notes[1])).failed);
        QCOMPARE(count("note", "uuid = 'b'"), 0LL);
        QList<Note> rest{notes[0], notes[2], absent};
        QVERIFY(!outcomeOf(EntityRepo::remove(pointers(rest))).failed);
        QCOMPARE(count("note"), 0LL);
    }

    // Past the bound-value limit a list is written in parts, still all or nothing.
    void listPastTheBoundValueLimit_data()
    {
        QTest::addColumn<bool>("fromGui");
        QTest::addColumn<int>("badRow");
        QTest::newRow("gui, all good") << true << -1;
        QTest::newRow("gui, last row bad") << true << 3399;
        QTest::newRow("worker, all good") << false << -1;
        QTest::newRow("worker, bad in second part") << false << 2000;
    }
    void listPastTheBoundValueLimit()
    {
        QFETCH(bool, fromGui);
        QFETCH(int, badRow);
        QList<Order> orders;
        for (int i = 0; i < 3400; ++i)
            orders.append(OrderFixtures::makeOrder(1000 + i));
        QVERIFY(orders.size() * orders.first().columns().size() > kMaxBoundValues);
        if (badRow >= 0)
            orders[badRow].set_shift_uuid(QString()); // NOT NULL in the table

        Outcome outcome;
        if (fromGui)
            outcome = outcomeOf(EntityRepo::insertV2(orders));
        else
            outcome = onPool([&] { return outcomeOf(EntityRepo::insertV2(orders)); });
        QCOMPARE(outcome.failed, badRow >= 0);
        QCOMPARE(count("`order`"), badRow >= 0 ? 0LL : 3400LL);
        if (badRow < 0) {
            QCOMPARE(OrderFixtures::readOrder(TestDatabase::db(), orders.last().uuid).toJson(), orders.last().toJson());
        }
    }

    // A write of the change sets the columns the change names and the times;
    // what another writer changed meanwhile stays, and a row not there is
    // written whole, as the insert writes it.
    void updateChangedWritesTheChange_data()
    {
        QTest::addColumn<bool>("fromGui");
        QTest::addColumn<bool>("rowThere");
        QTest::newRow("gui, row there") << true << true;
        QTest::newRow("gui, no row") << true << false;
        QTest::newRow("worker, row there") << false << true;
        QTest::newRow("worker, no row") << false << false;
    }
    void updateChangedWritesTheChange()
    {
        QFETCH(bool, fromGui);
        QFETCH(bool, rowThere);
        const Order stored = OrderFixtures::makeOrder(40);
        qlonglong rowid = 0;
        if (rowThere) {
            QVERIFY(!outcomeOf(EntityRepo::insertV2(stored)).failed);
            QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE `order` SET status = 'elsewhere' WHERE uuid = '%1'")
                                           .arg(stored.uuid)));
            rowid = TestDatabase::scalar(QStringLiteral("SELECT rowid FROM `order`"));
        }
        // As a flow holds it: read before the other write, then edited through setters.
        Order order;
        order.fromJson(stored.toJson());
        order.set_comment(QStringLiteral("Скидка 'на всё'"));
        order.set_number_guests(0);
        order.set_updated_at(1800000000);
        const QList<Order> list{order};
        const Outcome outcome = fromGui ? outcomeOf(EntityRepo::updateChangedV2(list))
                                        : onPool([&] { return outcomeOf(EntityRepo::updateChangedV2(list)); });
        QVERIFY(!outcome.failed);
        QCOMPARE(count("`order`"), 1LL);

        const Order read = OrderFixtures::readOrder(TestDatabase::db(), order.uuid);
        QJsonObject expected = order.toJson();
        if (rowThere) {
            expected.insert(QStringLiteral("status"), QStringLiteral("elsewhere"));
            QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT rowid FROM `order`")), rowid);
        }
        QCOMPARE(read.toJson(), expected);
        // A zero-as-NULL 0 goes in as NULL, as a whole row writes it.
        QCOMPARE(count("`order`", "number_guests IS NULL"), 1LL);
    }

    // A list of changes is written in order, all of it or nothing.
    void updateChangedListIsAllOrNothing_data()
    {
        QTest::addColumn<bool>("bad");
        QTest::newRow("all good") << false;
        QTest::newRow("middle one bad") << true;
    }
    void updateChangedListIsAllOrNothing()
    {
        QFETCH(bool, bad);
        QList<Order> stored;
        for (int i = 0; i < 3; ++i)
            stored.append(OrderFixtures::makeOrder(50 + i, QStringLiteral("before")));
        QVERIFY(!outcomeOf(EntityRepo::insertV2(stored)).failed);
        QList<Order> changes;
        for (const Order &one : std::as_const(stored)) {
            Order order;
            order.fromJson(one.toJson());
            order.set_comment(QStringLiteral("first"));
            changes.append(order);
        }
        // The later change of a key is the one that stays.
        changes.append(changes.first());
        changes.last().set_comment(QStringLiteral("second"));
        if (bad)
            changes[1].set_shift_uuid(QString()); // NOT NULL in the table
        QCOMPARE(outcomeOf(EntityRepo::updateChangedV2(changes)).failed, bad);
        QCOMPARE(count("`order`"), 3LL);
        QCOMPARE(count("`order`", "comment = 'before'"), bad ? 3LL : 0LL);
        if (!bad) {
            QCOMPARE(OrderFixtures::readOrder(TestDatabase::db(), stored.first().uuid).comment, QStringLiteral("second"));
            QCOMPARE(count("`order`", "comment = 'first'"), 2LL);
        }
    }

    void removeListPastTheBoundValueLimit()
    {
        QList<Note> notes;
        const int total = kMaxBoundValues + 500;
        notes.reserve(total);
        for (int i = 0; i < total; ++i)
            notes.append(note(QString::number(i), QStringLiteral("n")));
        QVERIFY(!outcomeOf(EntityRepo::insert(pointers(notes))).failed);
        QCOMPARE(count("note"), qlonglong(total));
        QList<Note> keepLast = notes.mid(0, total - 1);
        QVERIFY(!outcomeOf(EntityRepo::remove(pointers(keepLast))).failed);
        QCOMPARE(count("note"), 1LL);
    }
};

QTEST_GUILESS_MAIN(TestEntityRepo)
#include "tst_entityrepo.moc"
