#include "env/AppEnv.h"
#include "pages/menupage/models/TableBaseViewModel.h"
#include "pages/orderpage/models/FilterOrderViewModel.h"
#include "pages/orderpage/models/HallViewModel.h"
#include "pages/orderpage/models/OrderStatusView.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "pages/orderpage/models/OrdersByTableViewModel.h"
#include "pages/orderpage/models/TableViewModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using TestSupport::MigratedPointDatabase;

namespace {

const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");
const QString kOtherShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000002");

Shift shiftOf(const QString &uuid)
{
    Shift shift;
    shift.set_uuid(uuid);
    return shift;
}

template <typename List>
bool settled(const List &list)
{
    return QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000) && TestSupport::settlePoolWork();
}

QList<QVariant> column(const QAbstractItemModel &model, int role)
{
    QList<QVariant> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, 0).data(role);
    return values;
}

} // namespace

// The lists of the order page around the order list: halls, the table map,
// all tables, the status counters and the two order filters.
class tst_OrderPageLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;

    bool order(int number, int tableId, bool paid, const QString &status = QStringLiteral("created"),
               const QString &shift = kShift, bool deleted = false, int createdBy = 7, bool delivery = false,
               const QString &client = QString())
    {
        return m_db->exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, table_id, is_paid, status, "
                                         "deleted_at, created_by, is_delivery, client_uuid) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {QStringLiteral("order-%1").arg(number), shift, number, tableId, paid ? 1 : 0, status,
                           deleted ? QVariant(1700000000) : QVariant(), createdBy, delivery ? 1 : 0,
                           client.isEmpty() ? QVariant() : QVariant(client)});
    }

    bool table(int id, int hall, double x, double width, double y, double height, bool deleted = false)
    {
        return m_db->exec(QStringLiteral("INSERT INTO `table` (id, hall_id, name, x, y, width, height, shape, "
                                         "max_guests, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'rectangle', 4, ?)"),
                          {id, hall, QStringLiteral("Стол %1").arg(id), x, y, width, height,
                           deleted ? QVariant(1700000000) : QVariant()});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO hall (id, name, created_at, deleted_at) VALUES "
                                          "(1, 'Зал', 100, NULL), (2, 'Веранда', 50, NULL), "
                                          "(3, 'Старый', 10, 1700000000)")));
        // Hall 1: 10 busy twice over, 11 paid, 12 deleted order, 13 other shift, 14 deleted table.
        QVERIFY(table(10, 1, 10.5, 100.7, 0, 30));
        QVERIFY(table(11, 1, 50, 60, 20, 40.9));
        QVERIFY(table(12, 1, 0, 10, 0, 10));
        QVERIFY(table(13, 1, 0, 10, 0, 10));
        QVERIFY(table(14, 1, 500, 500, 500, 500, true));
        QVERIFY(table(20, 2, 0, 0, 0, 0));
        QVERIFY(table(30, 3, 0, 5, 0, 5));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO order_status (id, name, title, color, is_active) VALUES "
                                          "(1, 'created', 'Новый', 'green', 1), (2, 'cooking', 'Готовится', "
                                          "'red', 1), (3, 'old', 'Старый', 'grey', 0)")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO client (uuid, is_active, lastname, is_male) "
                                          "VALUES ('cl-1', 1, 'СМИРНОВА (VIP)', 0)")));
        QVERIFY(order(101, 10, false, QStringLiteral("created"), kShift, false, 7, false, QStringLiteral("cl-1")));
        QVERIFY(order(102, 10, false, QStringLiteral("cooking")));
        QVERIFY(order(103, 11, true));
        QVERIFY(order(104, 12, false, QStringLiteral("created"), kShift, true));
        QVERIFY(order(105, 13, false, QStringLiteral("created"), kOtherShift));
        QVERIFY(order(106, 20, false, QStringLiteral("old"), kShift, false, 9));
        QVERIFY(order(107, 0, false, QStringLiteral("created"), kShift, false, 9, true));
        m_env = std::make_unique<AppEnv>();
        m_env->generalShift.set(shiftOf(kShift));
    }

    void cleanupTestCase()
    {
        TestSupport::settlePoolWork();
        m_env.reset();
        m_db.reset();
    }

    void hallsThatAreNotDeletedOldestFirst()
    {
        HallViewModel halls(m_env.get());
        QAbstractItemModelTester tester(&halls, QAbstractItemModelTester::FailureReportingMode::QtTest);
        halls.setEnabled(true);
        m_env->hallModel.update();
        m_env->hallModel.update();
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(settled(halls));
        QCOMPARE(column(halls, HallViewModel::IdRole), (QList<QVariant>{2, 1}));
        QCOMPARE(column(halls, HallViewModel::TextRole), (QList<QVariant>{"Веранда", "Зал"}));
        QCOMPARE(halls.roleNames().value(258), QByteArray("textRole"));
    }

    void hallsLoadOnceSwitchedOnWithoutAHallReset()
    {
        HallViewModel halls(m_env.get());
        QAbstractItemModelTester tester(&halls, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(halls.rowCount(), 0); // off: nothing read yet
        halls.setEnabled(true);
        QVERIFY(settled(halls));
        QCOMPARE(column(halls, HallViewModel::IdRole), (QList<QVariant>{2, 1}));
    }

    void theTableMapOfAHall_data()
    {
        QTest::addColumn<int>("hall");
        QTest::addColumn<QList<QVariant>>("tables");
        QTest::addColumn<QList<QVariant>>("busy");
        QTest::addColumn<QList<int>>("figures"); // width, height, free, busy

        QTest::newRow("busy and free tables") << 1 << QList<QVariant>{10, 11, 12, 13}
                                              << QList<QVariant>{true, false, false, false}
                                              << QList<int>{111, 60, 3, 1};
        QTest::newRow("nothing drawn above 0") << 2 << QList<QVariant>{20} << QList<QVariant>{true}
                                               << QList<int>{0, 0, 0, 1};
        QTest::newRow("no hall") << -1 << QList<QVariant>{} << QList<QVariant>{} << QList<int>{0, 0, 0, 0};
    }

    void theTableMapOfAHall()
    {
        QFETCH(int, hall);
        QFETCH(QList<QVariant>, tables);
        QFETCH(QList<QVariant>, busy);
        QFETCH(QList<int>, figures);

        TableViewModel map(m_env.get());
        QAbstractItemModelTester tester(&map, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&map, &TableViewModel::propertyChanged);
        map.setEnabled(true);
        map.filterByHallId(hall);
        QVERIFY(settled(map));
        map.filterByHallId(hall); // the same hall: nothing asked
        QVERIFY(!map.isUpdating());

        QList<QVariant> ids = column(map, TableBaseViewModel::IdRole);
        std::sort(ids.begin(), ids.end(), [](const QVariant &a, const QVariant &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(ids, tables);
        for (int row = 0; row < map.rowCount(); ++row)
            QCOMPARE(map.index(row).data(TableViewModel::StatusRole),
                     busy.at(tables.indexOf(map.index(row).data(TableBaseViewModel::IdRole))));
        QCOMPARE((QList<int>{map.hallMaxWidth(), map.hallMaxHeight(), map.tableFreeCount(), map.tableBusyCount()}),
                 figures);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!map.index(0).data(268).isValid());
    }

    // A reload that changed nothing tells the chips nothing; a renamed hall tells its own chip alone.
    void hallChipsStayThroughReloads()
    {
        HallViewModel halls(m_env.get());
        QAbstractItemModelTester tester(&halls, QAbstractItemModelTester::FailureReportingMode::QtTest);
        halls.setEnabled(true);
        QVERIFY(settled(halls));
        QSignalSpy resets(&halls, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&halls, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&halls, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&halls, &QAbstractItemModel::dataChanged);

        QVERIFY(TestSupport::waitFor(m_env->hallModel.update()));
        QVERIFY(settled(halls));
        QCOMPARE((QList<qsizetype>{resets.size(), inserted.size(), removed.size(), changed.size()}),
                 (QList<qsizetype>{0, 0, 0, 0}));

        const auto restore = qScopeGuard([this] { m_db->exec(QStringLiteral("UPDATE hall SET name = 'Зал' WHERE id = 1")); });
        QVERIFY(m_db->exec(QStringLiteral("UPDATE hall SET name = 'Большой зал' WHERE id = 1")));
        QVERIFY(TestSupport::waitFor(m_env->hallModel.update()));
        QVERIFY(settled(halls));
        QCOMPARE((QList<qsizetype>{resets.size(), inserted.size(), removed.size(), changed.size()}),
                 (QList<qsizetype>{0, 0, 0, 1}));
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 1);
        QCOMPARE(column(halls, HallViewModel::TextRole), (QList<QVariant>{"Веранда", "Большой зал"}));
    }

    // The map's tiles stay while orders come and go: a reload that changed nothing tells them
    // nothing, a table that became busy is told alone.
    void theTableMapKeepsItsTilesThroughReloads()
    {
        TableViewModel map(m_env.get());
        QAbstractItemModelTester tester(&map, QAbstractItemModelTester::FailureReportingMode::QtTest);
        map.setEnabled(true);
        map.filterByHallId(1);
        QVERIFY(settled(map));
        QCOMPARE(column(map, TableBaseViewModel::IdRole), (QList<QVariant>{10, 11, 12, 13}));
        QSignalSpy resets(&map, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&map, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&map, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&map, &QAbstractItemModel::dataChanged);

        // The orders reset as an exchange resets them; the hall's tables are as they were.
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(map.isUpdating());
        QVERIFY(settled(map));
        QCOMPARE((QList<qsizetype>{resets.size(), inserted.size(), removed.size(), changed.size()}),
                 (QList<qsizetype>{0, 0, 0, 0}));

        // Table 11's paid order is open again.
        const auto restore = qScopeGuard([this] { m_db->exec(QStringLiteral("UPDATE `order` SET is_paid = 1 WHERE number = 103")); });
        QVERIFY(m_db->exec(QStringLiteral("UPDATE `order` SET is_paid = 0 WHERE number = 103")));
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(settled(map));
        QCOMPARE((QList<qsizetype>{resets.size(), inserted.size(), removed.size(), changed.size()}),
                 (QList<qsizetype>{0, 0, 0, 1}));
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 1);
        QCOMPARE(column(map, TableViewModel::StatusRole), (QList<QVariant>{true, true, false, false}));
        QCOMPARE(map.tableBusyCount(), 2);
    }

    void theTableMapWaitsForAShiftAndItsPage()
    {
        AppEnv bare;
        TableViewModel map(&bare);
        map.setEnabled(true);
        map.filterByHallId(1); // no shift: stored, nothing read
        QVERIFY(!map.isUpdating());
        QCOMPARE(map.hallId(), 1);

        TableViewModel hidden(m_env.get());
        hidden.filterByHallId(1);
        QVERIFY(!hidden.isUpdating());
        hidden.setEnabled(true);
        QVERIFY(settled(hidden));
        QCOMPARE(hidden.rowCount(), 4);
    }

    void everyLiveTableOfEveryHall()
    {
        TableBaseViewModel tables(m_env.get());
        QAbstractItemModelTester tester(&tables, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&tables, &QAbstractItemModel::modelReset);
        // Loaded once built, without waiting for the tables to reset.
        QVERIFY(settled(tables));
        QCOMPARE(tables.rowCount(), 6);
        QCOMPARE(resets.size(), 1);
        QVERIFY(TestSupport::waitFor(m_env->tableModel.update()));
        QVERIFY(settled(tables));
        QCOMPARE(resets.size(), 2);
        // A table of a deleted hall is listed with that hall's name.
        const int row = column(tables, TableBaseViewModel::IdRole).indexOf(30);
        QCOMPARE(tables.index(row).data(TableBaseViewModel::HallNameRole).toString(), QStringLiteral("Старый"));
        QVERIFY(TestSupport::waitFor(m_env->tableModel.update()));
        QVERIFY(settled(tables));
        QCOMPARE(resets.size(), 3); // same count, still a reset
    }

    void statusCounters_data()
    {
        QTest::addColumn<int>("userId");
        QTest::addColumn<QList<QVariant>>("counts");
        QTest::addColumn<int>("all");

        // Deleted, other-shift, delivery orders and inactive statuses count nowhere.
        QTest::newRow("every author") << 0 << QList<QVariant>{2, 1} << 3;
        QTest::newRow("author 7") << 7 << QList<QVariant>{2, 1} << 3;
        QTest::newRow("author 9") << 9 << QList<QVariant>{0, 0} << 0;
    }

    void statusCounters()
    {
        QFETCH(int, userId);
        QFETCH(QList<QVariant>, counts);
        QFETCH(int, all);

        OrderStatusView statuses(m_env.get());
        QAbstractItemModelTester tester(&statuses, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy total(&statuses, &OrderStatusView::allOrderCountChanged);
        statuses.setEnabled(true);
        statuses.filterByUserId(userId);
        QVERIFY(settled(statuses));
        QCOMPARE(column(statuses, OrderStatusView::NameRole), (QList<QVariant>{"created", "cooking"}));
        QCOMPARE(column(statuses, OrderStatusView::OrderCountRole), counts);
        QCOMPARE(statuses.allOrderCount(), all);
        QCOMPARE(total.size(), 1);
        // The same author again still recounts.
        statuses.filterByUserId(userId);
        QVERIFY(settled(statuses));
        QCOMPARE(total.size(), 2);
    }

    // Given the list the page shows, the counters count that list: an order whose status has no
    // dot is in the total, an order the list has just taken in is counted at once, and an author
    // filter of the list is the counters' too, whatever the counters' own reload did.
    void statusCountersFollowTheList_data()
    {
        QTest::addColumn<int>("userId");
        QTest::addColumn<QList<QVariant>>("counts");
        QTest::addColumn<int>("all");

        QTest::newRow("every author") << 0 << QList<QVariant>{2, 1} << 4;
        QTest::newRow("author 9") << 9 << QList<QVariant>{0, 0} << 1;
        QTest::newRow("author 8") << 8 << QList<QVariant>{0, 0} << 0;
    }

    void statusCountersFollowTheList()
    {
        QFETCH(int, userId);
        QFETCH(QList<QVariant>, counts);
        QFETCH(int, all);

        OrderViewModel orders(m_env.get());
        orders.setEnabled(true);
        orders.filterByUserId(userId);
        orders.update();
        QVERIFY(settled(orders));
        OrderStatusView statuses(m_env.get());
        QAbstractItemModelTester tester(&statuses, QAbstractItemModelTester::FailureReportingMode::QtTest);
        statuses.countFrom(&orders);
        statuses.setEnabled(true);
        statuses.update();
        // The counters' own statement counts every author.
        QVERIFY(settled(statuses));
        QCOMPARE(column(statuses, OrderStatusView::OrderCountRole), counts);
        QCOMPARE(statuses.allOrderCount(), all);
        QCOMPARE(statuses.property("allOrderCount").toInt(), all);

        // A new order of author 9 reaches the list by the list's own reload only.
        QVERIFY(order(108, 20, false, QStringLiteral("cooking"), kShift, false, 9));
        QSignalSpy total(&statuses, &OrderStatusView::allOrderCountChanged);
        orders.update();
        QVERIFY(settled(orders));
        const bool counted = userId == 0 || userId == 9;
        QCOMPARE(statuses.index(1).data(OrderStatusView::OrderCountRole).toInt(), counts.at(1).toInt() + (counted ? 1 : 0));
        QCOMPARE(statuses.allOrderCount(), all + (counted ? 1 : 0));
        QCOMPARE(total.size(), counted ? 1 : 0);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM `order` WHERE number = 108")));
    }

    void orderFilters_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("hall");
        QTest::addColumn<int>("paid");
        QTest::addColumn<QList<QVariant>>("numbers");

        // Order 107 is a delivery order: never listed here.
        QTest::newRow("everything") << QString() << QString() << 0 << 2 << QList<QVariant>{106, 103, 102, 101};
        QTest::newRow("client in any case") << QStringLiteral("смирн") << QString() << 0 << 2
                                            << QList<QVariant>{101};
        QTest::newRow("digits of the number") << QStringLiteral("03") << QString() << 0 << 2
                                              << QList<QVariant>{103};
        // What the cashier types is plain text, never a pattern.
        QTest::newRow("a bracket") << QStringLiteral("(vip") << QString() << 0 << 2 << QList<QVariant>{101};
        QTest::newRow("a lone bracket") << QStringLiteral("(") << QString() << 0 << 2 << QList<QVariant>{101};
        QTest::newRow("pattern signs") << QStringLiteral("10[36]") << QString() << 0 << 2 << QList<QVariant>{};
        QTest::newRow("status") << QString() << QStringLiteral("cooking") << 0 << 2 << QList<QVariant>{102};
        QTest::newRow("hall") << QString() << QString() << 2 << 2 << QList<QVariant>{106};
        QTest::newRow("paid") << QString() << QString() << 0 << 1 << QList<QVariant>{103};
        QTest::newRow("unpaid in hall 1") << QString() << QString() << 1 << 0 << QList<QVariant>{102, 101};
        QTest::newRow("unknown paid state") << QString() << QString() << 0 << 5 << QList<QVariant>{};
    }

    void orderFilters()
    {
        QFETCH(QString, term);
        QFETCH(QString, status);
        QFETCH(int, hall);
        QFETCH(int, paid);
        QFETCH(QList<QVariant>, numbers);

        OrderViewModel orders(m_env.get());
        orders.setEnabled(true);
        orders.update();
        QVERIFY(settled(orders));
        FilterOrderViewModel filter;
        filter.setSourceModel(&orders);
        filter.filterByTerm(term);
        filter.filterByStatusName(status);
        filter.filterByHallId(hall);
        filter.filterByPaid(paid);
        QCOMPARE(column(filter, OrderViewModel::OrderNumberRole), numbers);
    }

    // The texts orders repeat (the shift, the status's title) are held once, whether an order came
    // with the list's first read or with a later one.
    void repeatedTextsAreHeldOnce()
    {
        OrderViewModel orders(m_env.get());
        orders.setEnabled(true);
        orders.update();
        QVERIFY(settled(orders));
        QVERIFY(order(108, 20, false, QStringLiteral("cooking"), kShift, false, 9));
        const auto removed = qScopeGuard([&] { m_db->exec(QStringLiteral("DELETE FROM `order` WHERE number = 108")); });
        orders.update();
        QVERIFY(settled(orders));
        auto text = [&](int number, int role) {
            const int row = column(orders, OrderViewModel::OrderNumberRole).indexOf(QVariant(number));
            return orders.index(row).data(role).toString();
        };
        QCOMPARE(text(108, OrderViewModel::ShiftUuidRole), kShift);
        QCOMPARE(text(108, OrderViewModel::StatusTitleRole), QStringLiteral("Готовится"));
        QCOMPARE(text(108, OrderViewModel::ShiftUuidRole).constData(), text(101, OrderViewModel::ShiftUuidRole).constData());
        QCOMPARE(text(108, OrderViewModel::StatusTitleRole).constData(),
                 text(102, OrderViewModel::StatusTitleRole).constData());
        QCOMPARE(text(103, OrderViewModel::ShiftUuidRole).constData(), text(101, OrderViewModel::ShiftUuidRole).constData());
    }

    void ordersOfATable()
    {
        OrderViewModel orders(m_env.get());
        orders.setEnabled(true);
        orders.update();
        QVERIFY(settled(orders));
        OrdersByTableViewModel byTable;
        byTable.setSourceModel(&orders);
        QCOMPARE(byTable.rowCount(), 0);
        byTable.filterByTableId(10);
        QCOMPARE(column(byTable, OrderViewModel::OrderNumberRole), (QList<QVariant>{102, 101}));
        byTable.filterByTableId(11); // paid orders are not offered
        QCOMPARE(byTable.rowCount(), 0);
    }
};

QTEST_MAIN(tst_OrderPageLists)
#include "tst_orderpagelists.moc"
