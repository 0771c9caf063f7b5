#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"
#include "viewmodel/AbstractViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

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

// The halls up to an id, newest first: a list whose filter changes its count.
class HallsUpTo : public AbstractViewModel<HallTestRow>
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

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size() || role != Qt::DisplayRole)
            return {};
        return rows.at(index.row()).name;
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
    QList<int> ids() const
    {
        QList<int> answer;
        for (const HallTestRow &row : rows)
            answer << row.id;
        return answer;
    }

protected:
    void rowsApplied() override { ++applied; }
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
