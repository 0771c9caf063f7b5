#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"
#include "viewmodel/AbstractViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

using TestSupport::LogCapture;
using TestSupport::MigratedPointDatabase;

namespace {

struct HallTestRow
{
    int id = 0;
    QString name;

    void fromRow(const QSqlQuery &query)
    {
        id = query.value(QStringLiteral("id")).toInt();
        name = query.value(QStringLiteral("name")).toString();
    }
};

// A test list: each row's name is its display text.
class TestRows : public AbstractViewModel<HallTestRow>
{
public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size() || role != Qt::DisplayRole)
            return {};
        return rows.at(index.row()).name;
    }

    QList<int> ids() const
    {
        QList<int> answer;
        for (const HallTestRow &row : rows)
            answer << row.id;
        return answer;
    }
};

// The halls up to an id, newest first: a list whose filter changes its count.
class HallsUpTo : public TestRows
{
public:
    int statements = 0;
    int applied = 0;
    int upTo = 0;
    QString table = QStringLiteral("hall");

    void filterByUpTo(int id)
    {
        if (id == upTo)
            return;
        upTo = id;
        update();
    }
    // Asks for the halls up to id, whether or not it changed.
    void load(int id)
    {
        upTo = id;
        update();
    }

    // Held by a test to keep a reload in flight: the parse waits for it.
    std::shared_ptr<QMutex> gate = std::make_shared<QMutex>();

    void templateUpdate() override
    {
        ++statements;
        reload<int>(
            QStringLiteral("SELECT id, name FROM %1 WHERE id <= ? ORDER BY id DESC").arg(table), {upTo},
            Apply::RowCount,
            [gate = gate](QSqlQuery &query) {
                QMutexLocker held(gate.get());
                return Loaded<int>{AsyncSQLQuery::records<HallTestRow>(query), 0};
            },
            [](int) {});
    }

    bool busy() const { return isUpdating(); }

protected:
    void rowsApplied() override { ++applied; }
};

// Rows kept by key in the order of their place: a place changed moves a row.
class PlacedRows : public TestRows
{
public:
    // The parse tells the rows held as they were when it finds them so.
    bool tellsUnchanged = false;

    void templateUpdate() override
    {
        reload<int>(
            QStringLiteral("SELECT id, name FROM placed ORDER BY place, id"), {}, Apply::Keyed,
            [held = rows, tells = tellsUnchanged](QSqlQuery &query) {
                QList<HallTestRow> fresh = AsyncSQLQuery::records<HallTestRow>(query);
                const auto same = [](const HallTestRow &a, const HallTestRow &b) {
                    return a.id == b.id && a.name == b.name;
                };
                if (tells && std::equal(fresh.cbegin(), fresh.cend(), held.cbegin(), held.cend(), same))
                    return Loaded<int>{{}, 0, true};
                return Loaded<int>{std::move(fresh), 0};
            },
            [](int) {});
    }

protected:
    QString rowKey(const HallTestRow &row) const override { return QString::number(row.id); }
    bool sameKey(const HallTestRow &a, const HallTestRow &b) const override { return a.id == b.id; }
    bool sameRow(const HallTestRow &held, const HallTestRow &fresh) const override
    {
        return held.id == fresh.id && held.name == fresh.name;
    }
};

// The same rows matched on the pool: the list gives plain rules instead of overriding the tests.
class PooledRows : public TestRows
{
public:
    PooledRows()
    {
        matchOnPool({[](const HallTestRow &row) { return QString::number(row.id); },
                     [](const HallTestRow &a, const HallTestRow &b) { return a.id == b.id; },
                     [](const HallTestRow &held, const HallTestRow &fresh) {
                         return held.id == fresh.id && held.name == fresh.name;
                     }});
    }

    // Held by a test to keep a reload in flight: the parse waits for it.
    std::shared_ptr<QMutex> gate = std::make_shared<QMutex>();

    void templateUpdate() override
    {
        reload<int>(
            QStringLiteral("SELECT id, name FROM placed ORDER BY place, id"), {}, Apply::Keyed,
            [gate = gate](QSqlQuery &query) {
                QMutexLocker held(gate.get());
                return Loaded<int>{AsyncSQLQuery::records<HallTestRow>(query), 0};
            },
            [](int) {});
    }

    // Rows put in place on the GUI thread, as a list may do between a reload's start and its end.
    void replaceRows(const QList<HallTestRow> &other) { applyRows(other, Apply::Reset); }
};

// Tells where each row died: the rows a list lets go of are freed on the pool.
struct DeathNote
{
    static inline std::atomic<int> onGuiThread{0};
    static inline std::atomic<int> elsewhere{0};
    ~DeathNote() { (QThread::currentThread() == qApp->thread() ? onGuiThread : elsewhere)++; }
};

struct NotedRow
{
    int id = 0;
    QString name;
    std::shared_ptr<DeathNote> note;

    void fromRow(const QSqlQuery &query)
    {
        id = query.value(QStringLiteral("id")).toInt();
        name = query.value(QStringLiteral("name")).toString();
        note = std::make_shared<DeathNote>();
    }
};

// The placed rows with a note each, loaded by the apply mode asked.
class NotedRows : public AbstractViewModel<NotedRow>
{
public:
    using AbstractViewModel<NotedRow>::Apply;

    explicit NotedRows(Apply apply, bool onPool)
        : m_apply(apply)
    {
        if (onPool)
            matchOnPool({[](const NotedRow &row) { return QString::number(row.id); }, nullptr,
                         [](const NotedRow &held, const NotedRow &fresh) { return held.name == fresh.name; }});
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size() || role != Qt::DisplayRole)
            return {};
        return rows.at(index.row()).name;
    }

    void templateUpdate() override
    {
        reload(QStringLiteral("SELECT id, name FROM placed ORDER BY place, id"), {}, m_apply);
    }

protected:
    QString rowKey(const NotedRow &row) const override { return QString::number(row.id); }

private:
    Apply m_apply;
};

// The runs of rows a list tells, as text: "-first-last" removed, "+first-last" inserted,
// "~first-last" changed, "reset".
class Told
{
public:
    explicit Told(QAbstractItemModel *list)
    {
        m_connections << QObject::connect(list, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int first, int last) {
            runs << QStringLiteral("-%1-%2").arg(first).arg(last);
        });
        m_connections << QObject::connect(list, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            runs << QStringLiteral("+%1-%2").arg(first).arg(last);
        });
        m_connections << QObject::connect(list, &QAbstractItemModel::dataChanged, [this](const QModelIndex &from, const QModelIndex &to) {
            runs << QStringLiteral("~%1-%2").arg(from.row()).arg(to.row());
        });
        m_connections << QObject::connect(list, &QAbstractItemModel::modelReset, [this] { runs << QStringLiteral("reset"); });
    }
    ~Told()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
    }
    Told(const Told &) = delete;
    Told &operator=(const Told &) = delete;

    QStringList runs;

private:
    QList<QMetaObject::Connection> m_connections;
};

} // namespace

// The reload protocol of the SQL lists: notifications that match the rows the
// views hold, off -> dirty -> one reload, requests during a reload, failures.
class tst_AbstractViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;

    static bool settled(HallsUpTo &list)
    {
        return QTest::qWaitFor([&] { return !list.busy(); }, 30000) && TestSupport::settlePoolWork();
    }

    // The placed rows 1..count, each at the place of its id.
    bool placeRows(int count) const
    {
        bool ok = m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS placed (id INTEGER PRIMARY KEY, name TEXT, "
                                            "place INTEGER)"))
            && m_db->exec(QStringLiteral("DELETE FROM placed"));
        for (int id = 1; ok && id <= count; ++id)
            ok = m_db->exec(QStringLiteral("INSERT INTO placed (id, name, place) VALUES (?, ?, ?)"),
                            {id, QStringLiteral("Стол %1").arg(id), id});
        return ok;
    }

    // The placed rows, in that order; the one of id renamed (when not 0) named "Бар".
    bool placeAs(const QList<int> &ids, int renamed = 0) const
    {
        bool ok = m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS placed (id INTEGER PRIMARY KEY, name TEXT, "
                                            "place INTEGER)"))
            && m_db->exec(QStringLiteral("DELETE FROM placed"));
        for (qsizetype place = 0; ok && place < ids.size(); ++place) {
            const int id = ids.at(place);
            ok = m_db->exec(QStringLiteral("INSERT INTO placed (id, name, place) VALUES (?, ?, ?)"),
                            {id, id == renamed ? QStringLiteral("Бар") : QStringLiteral("Стол %1").arg(id), place + 1});
        }
        return ok;
    }

    static QList<int> idsFrom(int first, int last)
    {
        QList<int> ids;
        for (int id = first; id <= last; ++id)
            ids << id;
        return ids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        for (int id = 1; id <= 5; ++id)
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO hall (id, name) VALUES (?, ?)"),
                               {id, QStringLiteral("Зал %1").arg(id)}));
    }

    void cleanupTestCase()
    {
        TestSupport::settlePoolWork();
        m_db.reset();
    }

    void rowCountChangesAreAnnouncedAsTheyHappen_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // first and last row announced, -1 when not
        QTest::addColumn<int>("insertedTo");
        QTest::addColumn<int>("removedTo");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("changedTo");

        QTest::newRow("first load") << 0 << 3 << 2 << -1 << false << 2;
        QTest::newRow("two more") << 3 << 5 << 1 << -1 << false << 4;
        QTest::newRow("same count") << 3 << 3 << -1 << -1 << true << -1;
        QTest::newRow("one fewer") << 3 << 2 << -1 << -1 << true << -1;
        QTest::newRow("two fewer") << 3 << 1 << -1 << 1 << false << 0;
        QTest::newRow("all gone") << 3 << 0 << -1 << 2 << false << -1;
        QTest::newRow("the last one gone") << 1 << 0 << -1 << -1 << true << -1;
    }

    void rowCountChangesAreAnnouncedAsTheyHappen()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, insertedTo);
        QFETCH(int, removedTo);
        QFETCH(bool, reset);
        QFETCH(int, changedTo);

        HallsUpTo list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEnabled(true);
        list.load(before);
        QVERIFY(settled(list));
        QCOMPARE(list.rowCount(), before);

        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        list.load(after);
        QVERIFY(settled(list));

        QCOMPARE(list.rowCount(), after);
        QCOMPARE(list.rowCount(QModelIndex()), after);
        QCOMPARE(list.ids().value(0, 0), after);
        QCOMPARE(inserted.size(), insertedTo < 0 ? 0 : 1);
        if (insertedTo >= 0)
            QCOMPARE((QList<int>{inserted.at(0).at(1).toInt(), inserted.at(0).at(2).toInt()}),
                     (QList<int>{0, insertedTo}));
        QCOMPARE(removed.size(), removedTo < 0 ? 0 : 1);
        if (removedTo >= 0)
            QCOMPARE((QList<int>{removed.at(0).at(1).toInt(), removed.at(0).at(2).toInt()}),
                     (QList<int>{0, removedTo}));
        QCOMPARE(resets.size(), reset ? 1 : 0);
        QCOMPARE(changed.size(), changedTo < 0 ? 0 : 1);
        if (changedTo >= 0) {
            QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
            QCOMPARE(changed.at(0).at(1).toModelIndex().row(), changedTo);
            QVERIFY(changed.at(0).at(2).value<QList<int>>().isEmpty());
        }
        QCOMPARE(list.applied, 2);
    }

    void aListSwitchedOffReloadsOnceWhenSwitchedOn()
    {
        HallsUpTo list;
        list.setEnabled(true);
        QCOMPARE(list.statements, 0); // nothing asked yet: stays empty

        list.setEnabled(false);
        list.update();
        list.filterByUpTo(2);
        list.update();
        list.filterByUpTo(4);
        list.update();
        QVERIFY(settled(list));
        QCOMPARE(list.statements, 0);
        QCOMPARE(list.rowCount(), 0);

        list.setEnabled(true);
        QCOMPARE(list.statements, 1);
        QVERIFY(settled(list));
        QCOMPARE(list.ids(), (QList<int>{4, 3, 2, 1}));

        // Not dirty: switching on again reloads nothing.
        list.setEnabled(false);
        list.setEnabled(true);
        list.setEnabled(true);
        QVERIFY(settled(list));
        QCOMPARE(list.statements, 1);

        // Switched off with the rows in place: they stay until the next reload.
        list.setEnabled(false);
        QCOMPARE(list.rowCount(), 4);
    }

    // A request that comes while a reload is in flight runs once after it, with
    // the filter of that moment: the rows never stay at the first filter's.
    void aRequestDuringAReloadRunsOnceAfterIt_data()
    {
        QTest::addColumn<bool>("offMeanwhile");
        QTest::addColumn<bool>("onAgain");
        QTest::addColumn<int>("statements");
        QTest::addColumn<int>("rows");

        QTest::newRow("asked while on") << false << false << 2 << 2;
        QTest::newRow("asked while off, switched on during the reload") << true << true << 2 << 2;
        QTest::newRow("asked while off, still off after the reload") << true << false << 1 << 5;
    }

    void aRequestDuringAReloadRunsOnceAfterIt()
    {
        QFETCH(bool, offMeanwhile);
        QFETCH(bool, onAgain);
        QFETCH(int, statements);
        QFETCH(int, rows);

        HallsUpTo list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEnabled(true);
        list.gate->lock();
        list.filterByUpTo(5);
        QVERIFY(list.busy());
        if (offMeanwhile)
            list.setEnabled(false);
        list.filterByUpTo(3);
        list.update();
        list.filterByUpTo(2);
        list.update();
        if (onAgain)
            list.setEnabled(true);
        QCOMPARE(list.statements, 1);
        list.gate->unlock();
        QVERIFY(settled(list));

        QCOMPARE(list.statements, statements);
        QCOMPARE(list.rowCount(), rows);
        QCOMPARE(list.ids().value(0), rows);
        if (offMeanwhile && !onAgain) {
            // Still owed: the first switch on brings the latest filter.
            list.setEnabled(true);
            QVERIFY(settled(list));
            QCOMPARE(list.statements, 2);
            QCOMPARE(list.ids(), (QList<int>{2, 1}));
        }
    }

    void aFailedStatementKeepsTheRowsAndTheNextRequestReloads()
    {
        HallsUpTo list;
        list.setEnabled(true);
        list.filterByUpTo(3);
        QVERIFY(settled(list));
        QCOMPARE(list.applied, 1);

        LogCapture log;
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        list.table = QStringLiteral("no_such_hall");
        list.filterByUpTo(5);
        QVERIFY(settled(list));
        QCOMPARE(list.ids(), (QList<int>{3, 2, 1}));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(list.applied, 1);
        const QList<LogCapture::Line> warnings = log.lines(Logger::Warning);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.at(0).text.contains(QStringLiteral("no_such_hall")), qPrintable(warnings.at(0).text));
        QCOMPARE(warnings.at(0).file, QByteArray("tst_abstractviewmodel.cpp"));

        list.table = QStringLiteral("hall");
        list.update();
        QVERIFY(settled(list));
        QCOMPARE(list.ids(), (QList<int>{5, 4, 3, 2, 1}));
    }

    // The list may go while its statement runs; the rows never reach it.
    // The keyed apply: a kept row that changed its place among the others leaves and comes back
    // where the new list puts it, the fewest such rows; the views keep every other row, and no
    // reset is told.
    void aKeptRowThatMovesLeavesAndComesBack_data()
    {
        QTest::addColumn<QList<int>>("after");
        // rows removed and inserted in all
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("inserted");

        QTest::newRow("one to the top") << QList<int>{5, 1, 2, 3, 4, 6} << 1 << 1;
        QTest::newRow("one to the bottom") << QList<int>{2, 3, 4, 5, 6, 1} << 1 << 1;
        QTest::newRow("two swapped") << QList<int>{2, 1, 3, 4, 5, 6} << 1 << 1;
        QTest::newRow("reversed") << QList<int>{6, 5, 4, 3, 2, 1} << 5 << 5;
        QTest::newRow("one gone, one new, one moved") << QList<int>{3, 1, 2, 4, 6, 7} << 2 << 2;
    }

    void aKeptRowThatMovesLeavesAndComesBack()
    {
        QFETCH(QList<int>, after);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        QVERIFY(placeRows(6));
        PlacedRows list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEnabled(true);
        list.update();
        QTRY_COMPARE_WITH_TIMEOUT(list.ids(), (QList<int>{1, 2, 3, 4, 5, 6}), 30000);
        QVERIFY(QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000));

        QVERIFY(m_db->exec(QStringLiteral("UPDATE placed SET place = 0")));
        for (qsizetype place = 0; place < after.size(); ++place) {
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO placed (id, name, place) VALUES (?, ?, ?) "
                                              "ON CONFLICT(id) DO UPDATE SET place = excluded.place"),
                               {after.at(place), QStringLiteral("Стол %1").arg(after.at(place)), place + 1}));
        }
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM placed WHERE place = 0")));
        QSignalSpy removals(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        list.update();
        QTRY_COMPARE_WITH_TIMEOUT(list.ids(), after, 30000);
        QVERIFY(QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000));

        const auto count = [](const QSignalSpy &spy) {
            int rows = 0;
            for (const QList<QVariant> &signal : spy)
                rows += signal.at(2).toInt() - signal.at(1).toInt() + 1;
            return rows;
        };
        QCOMPARE(resets.size(), 0);
        QCOMPARE(count(removals), removed);
        QCOMPARE(count(insertions), inserted);
        for (qsizetype row = 0; row < after.size(); ++row)
            QCOMPARE(list.data(list.index(int(row)), Qt::DisplayRole).toString(), QStringLiteral("Стол %1").arg(after.at(row)));
    }

    // A parse that finds the rows held as they were tells the views nothing at all.
    void rowsFoundAsHeldAreNotTold()
    {
        QVERIFY(placeRows(3));
        PlacedRows list;
        list.tellsUnchanged = true;
        list.setEnabled(true);
        list.update();
        QTRY_COMPARE_WITH_TIMEOUT(list.ids(), (QList<int>{1, 2, 3}), 30000);
        QVERIFY(QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000));

        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        QSignalSpy layout(&list, &QAbstractItemModel::rowsInserted);
        list.update();
        QVERIFY(list.isUpdating());
        QVERIFY(QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(layout.size(), 0);
        QCOMPARE(list.ids(), (QList<int>{1, 2, 3}));

        QVERIFY(m_db->exec(QStringLiteral("UPDATE placed SET name = 'Бар' WHERE id = 2")));
        list.update();
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 30000);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(list.data(list.index(1), Qt::DisplayRole).toString(), QStringLiteral("Бар"));
        QCOMPARE(resets.size(), 0);
    }

    // A list that gives its rules has its reload matched on the pool; the views are told the
    // very runs a match on the GUI thread tells, and every step leaves rows they can read.
    void aMatchOnThePoolTellsWhatAMatchHereTells_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("renamed");

        QList<int> everyOther;
        for (int id = 1; id <= 20; ++id)
            everyOther << (id % 2 ? id : 100 + id);
        QTest::newRow("a new one at the top") << idsFrom(1, 6) << (QList<int>{7} + idsFrom(1, 6)) << 0;
        QTest::newRow("the last one gone") << idsFrom(1, 6) << idsFrom(1, 5) << 0;
        QTest::newRow("one renamed") << idsFrom(1, 6) << idsFrom(1, 6) << 3;
        QTest::newRow("the last one to the top, renamed") << idsFrom(1, 6) << (QList<int>{6} + idsFrom(1, 5)) << 6;
        QTest::newRow("reversed") << idsFrom(1, 6) << QList<int>{6, 5, 4, 3, 2, 1} << 0;
        QTest::newRow("every other one replaced") << idsFrom(1, 20) << everyOther << 0;
        QTest::newRow("all new") << idsFrom(1, 3) << idsFrom(4, 6) << 0;
        QTest::newRow("from none") << QList<int>{} << idsFrom(1, 3) << 0;
        QTest::newRow("to none") << idsFrom(1, 3) << QList<int>{} << 0;
    }

    void aMatchOnThePoolTellsWhatAMatchHereTells()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, renamed);
        QVERIFY(placeAs(before));
        PlacedRows here;
        PooledRows pooled;
        QAbstractItemModelTester hereTester(&here, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester pooledTester(&pooled, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto settledAt = [&](const QList<int> &ids) {
            return QTest::qWaitFor(
                [&] { return !here.isUpdating() && !pooled.isUpdating() && here.ids() == ids && pooled.ids() == ids; },
                30000);
        };
        here.setEnabled(true);
        pooled.setEnabled(true);
        here.update();
        pooled.update();
        QVERIFY(settledAt(before));

        QVERIFY(placeAs(after, renamed));
        Told toldHere(&here);
        Told toldPooled(&pooled);
        here.update();
        pooled.update();
        QVERIFY(settledAt(after));
        QCOMPARE(toldPooled.runs, toldHere.runs);
        QVERIFY2(!toldPooled.runs.contains(QStringLiteral("reset")), qPrintable(toldPooled.runs.join(' ')));
        for (qsizetype row = 0; row < after.size(); ++row) {
            const int id = after.at(row);
            QCOMPARE(pooled.data(pooled.index(int(row)), Qt::DisplayRole).toString(),
                     id == renamed ? QStringLiteral("Бар") : QStringLiteral("Стол %1").arg(id));
        }
        QVERIFY(TestSupport::settlePoolWork());
    }

    // Rows put in place on the GUI thread while a reload runs are not the ones it was matched
    // with on the pool: its rows are matched again here, against those.
    void rowsPutInPlaceDuringAReloadAreMatchedAgain()
    {
        QVERIFY(placeAs(idsFrom(1, 6)));
        PooledRows list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEnabled(true);
        list.update();
        QTRY_COMPARE_WITH_TIMEOUT(list.ids(), idsFrom(1, 6), 30000);
        QVERIFY(QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000));

        QVERIFY(placeAs(QList<int>{7} + idsFrom(1, 6)));
        list.gate->lock();
        list.update();
        QVERIFY(list.isUpdating());
        list.replaceRows({{9, QStringLiteral("Стол 9")}, {1, QStringLiteral("Стол 1")}});
        Told told(&list);
        list.gate->unlock();
        QVERIFY(QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000));
        QCOMPARE(list.ids(), QList<int>{7} + idsFrom(1, 6));
        QCOMPARE(told.runs, (QStringList{QStringLiteral("-0-0"), QStringLiteral("+0-0"), QStringLiteral("+2-6")}));
        QVERIFY(TestSupport::settlePoolWork());
    }

    // The rows a list lets go of are freed on the pool, not on the GUI thread, whichever way
    // the new ones came.
    void theRowsLetGoOfAreFreedOffTheGuiThread_data()
    {
        QTest::addColumn<int>("apply");
        QTest::addColumn<bool>("onPool");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");

        QList<int> everyOther;
        for (int id = 1; id <= 20; ++id)
            everyOther << (id % 2 ? id : 100 + id);
        // New rows come at the top of a list told by its count.
        QTest::newRow("by count") << int(NotedRows::Apply::RowCount) << false << idsFrom(1, 3)
                                  << QList<int>{5, 4, 1, 2, 3};
        QTest::newRow("by a reset") << int(NotedRows::Apply::Reset) << false << idsFrom(1, 3) << QList<int>{3, 2, 1};
        QTest::newRow("keyed on the pool") << int(NotedRows::Apply::Keyed) << true << idsFrom(1, 3)
                                           << QList<int>{4, 3, 5, 1, 6};
        QTest::newRow("keyed on the pool, many runs") << int(NotedRows::Apply::Keyed) << true << idsFrom(1, 20)
                                                      << everyOther;
    }

    void theRowsLetGoOfAreFreedOffTheGuiThread()
    {
        QFETCH(int, apply);
        QFETCH(bool, onPool);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QVERIFY(placeAs(before));
        NotedRows list(NotedRows::Apply(apply), onPool);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setEnabled(true);
        list.update();
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), int(before.size()), 30000);
        QVERIFY(QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000));
        QVERIFY(TestSupport::settlePoolWork());

        DeathNote::onGuiThread = 0;
        DeathNote::elsewhere = 0;
        QVERIFY(placeAs(after));
        list.update();
        QVERIFY(QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000));
        QCOMPARE(list.rowCount(), int(after.size()));
        // Every row of the first load had a note of its own, and is gone.
        QTRY_COMPARE_WITH_TIMEOUT(DeathNote::elsewhere.load(), int(before.size()), 30000);
        QCOMPARE(DeathNote::onGuiThread.load(), 0);
    }

    void aListDestroyedDuringAReloadIsLeftAlone()
    {
        auto list = std::make_unique<HallsUpTo>();
        list->setEnabled(true);
        list->filterByUpTo(5);
        list.reset();
        QVERIFY(TestSupport::settlePoolWork());
    }
};

QTEST_MAIN(tst_AbstractViewModel)
#include "tst_abstractviewmodel.moc"
