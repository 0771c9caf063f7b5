#include "env/AppEnv.h"
#include "pages/orderpage/models/DeliveryOrderStatusView.h"
#include "pages/orderpage/models/DeliveryOrderViewModel.h"
#include "pages/orderpage/models/DeliveryTypeViewModel.h"
#include "pages/orderpage/models/FilterDeliveryOrderViewModel.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using TestSupport::MigratedPointDatabase;

namespace {

const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");

QJsonObject source(const QString &key, bool active)
{
    return {{"source", key}, {"title", key.toUpper()}, {"image", key + QStringLiteral(".png")}, {"is_active", active}};
}

template <typename List>
bool settled(const List &list)
{
    return QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000) && TestSupport::settlePoolWork();
}

} // namespace

// The delivery tab's lists: orders with their totals and details, the source
// choice, the status counters and the filter; nothing is read while no
// delivery source is active.
class tst_DeliveryLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;

    bool order(int number, bool delivery, const QString &sourceKey, bool paid)
    {
        return m_db->exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, status, is_delivery, source, "
                                         "is_paid, created_by) VALUES (?, ?, ?, 'created', ?, ?, ?, 3)"),
                          {QStringLiteral("order-%1").arg(number), kShift, number, delivery ? 1 : 0, sourceKey,
                           paid ? 1 : 0});
    }

    bool receipt(int number, const QString &uuid, const QString &type, bool paid, int total)
    {
        return m_db->exec(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {uuid, kShift, QStringLiteral("order-%1").arg(number), type, paid ? 1 : 0})
            && m_db->exec(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, total, status) "
                                         "VALUES (?, ?, ?, 'ready')"),
                          {uuid + QStringLiteral("-item"), uuid, total});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO order_status (id, name, title, color) VALUES "
                                          "(1, 'created', 'Новый', 'green')")));
        QVERIFY(order(12, true, QStringLiteral("yandex"), true));
        QVERIFY(order(112, true, QStringLiteral("site"), false));
        QVERIFY(order(5, false, QStringLiteral("local"), false));
        QVERIFY(receipt(12, QStringLiteral("r-sale"), QStringLiteral("full"), true, 500));
        QVERIFY(receipt(12, QStringLiteral("r-return"), QStringLiteral("return"), true, 200));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO order_delivery (uuid, order_uuid, client_name, change, "
                                          "arrivement_date) VALUES ('d-1', 'order-12', 'Мария', 300, 1700000000000)")));
        m_env = std::make_unique<AppEnv>();
        Shift shift;
        shift.set_uuid(kShift);
        m_env->generalShift.set(shift);
    }

    void cleanupTestCase()
    {
        TestSupport::settlePoolWork();
        m_env.reset();
        m_db.reset();
    }

    void nothingIsReadWhileNoSourceIsActive()
    {
        m_env->deliveryConfig.set(DeliveryConfig(QJsonArray{source(QStringLiteral("yandex"), false)}));
        DeliveryOrderViewModel orders(m_env.get());
        DeliveryOrderStatusView statuses(m_env.get());
        DeliveryTypeViewModel types(m_env.get());
        for (auto *list : std::initializer_list<QAbstractItemModel *>{&orders, &statuses, &types})
            QCOMPARE(list->rowCount(), 0);
        orders.setEnabled(true);
        statuses.setEnabled(true);
        types.setEnabled(true);
        orders.update();
        statuses.update();
        types.update();
        QVERIFY(!orders.isUpdating() && !statuses.isUpdating());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(orders.rowCount(), 0);
        QCOMPARE(statuses.rowCount(), 0);
        QCOMPARE(types.rowCount(), 0);
    }

    void deliveryOrdersWithTheirTotalsAndFilters()
    {
        m_env->deliveryConfig.set(DeliveryConfig(
            QJsonArray{source(QStringLiteral("yandex"), true), source(QStringLiteral("site"), false)}));
        DeliveryOrderViewModel orders(m_env.get());
        QAbstractItemModelTester tester(&orders, QAbstractItemModelTester::FailureReportingMode::QtTest);
        orders.setEnabled(true);
        orders.update();
        QVERIFY(settled(orders));
        QCOMPARE(orders.rowCount(), 2);
        QCOMPARE(orders.index(0).data(DeliveryOrderViewModel::OrderNumberRole).toInt(), 112);
        const QModelIndex twelve = orders.index(1);
        QCOMPARE(twelve.data(DeliveryOrderViewModel::TotalAmountRole).toInt(), 500);
        QCOMPARE(twelve.data(DeliveryOrderViewModel::TotalAmountIsPaidRole).toInt(), 500);
        QCOMPARE(twelve.data(DeliveryOrderViewModel::TotalAmountReturnRole).toInt(), 200);
        QCOMPARE(twelve.data(DeliveryOrderViewModel::ClientNameRole).toString(), QStringLiteral("Мария"));
        QCOMPARE(twelve.data(DeliveryOrderViewModel::ChangeRole).toInt(), 300);
        QCOMPARE(twelve.data(DeliveryOrderViewModel::ArrivementDateRole).toLongLong(), 1700000000000LL);
        QCOMPARE(twelve.data(DeliveryOrderViewModel::ImageRole).toString(), QStringLiteral("yandex.png"));
        QCOMPARE(orders.index(0).data(DeliveryOrderViewModel::ClientNameRole).toString(), QString());
        QCOMPARE(orders.roleNames().size(), 33);
        QCOMPARE(orders.nextUuid(0), QStringLiteral("order-12"));

        FilterDeliveryOrderViewModel filter;
        filter.setSourceModel(&orders);
        // Plain text, never a pattern: "1[12]" would find both as a pattern.
        filter.filterByTerm(QStringLiteral("1[12]"));
        QCOMPARE(filter.rowCount(), 0);
        filter.filterByTerm(QStringLiteral("("));
        QCOMPARE(filter.rowCount(), 0);
        filter.filterByTerm(QStringLiteral("12"));
        QCOMPARE(filter.rowCount(), 2);
        filter.filterByPaid(0);
        QCOMPARE(filter.rowCount(), 1);
        filter.filterByPaid(2);
        filter.filterByDeliverySource(1, QStringLiteral("yandex"));
        QCOMPARE(filter.rowCount(), 1);
        filter.filterByDeliverySource(1, QStringLiteral("site")); // same id: the name stays
        QCOMPARE(filter.index(0, 0).data(DeliveryOrderViewModel::OrderNumberRole).toInt(), 12);

        DeliveryTypeViewModel types(m_env.get());
        types.update();
        types.setEnabled(true);
        QCOMPARE(types.rowCount(), 3);
        QCOMPARE(types.index(0).data(DeliveryTypeViewModel::SourceRole).toString(), QStringLiteral("all"));
        QCOMPARE(types.index(0).data(DeliveryTypeViewModel::TitleRole).toString(), QStringLiteral("Все доставки"));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(types.index(row).data(DeliveryTypeViewModel::IdRole).toInt(), row);

        DeliveryOrderStatusView statuses(m_env.get());
        statuses.setEnabled(true);
        statuses.update();
        QVERIFY(settled(statuses));
        QCOMPARE(statuses.allOrderCount(), 2);
    }

    void deliveryTypesFollowTheConfigurationAndTheShift()
    {
        m_env->deliveryConfig.set(DeliveryConfig(QJsonArray{source(QStringLiteral("yandex"), true)}));
        DeliveryTypeViewModel types(m_env.get());
        QAbstractItemModelTester tester(&types, QAbstractItemModelTester::FailureReportingMode::QtTest);
        types.update();
        types.setEnabled(true);
        QCOMPARE(types.rowCount(), 2);

        // A new configuration while the page shows the list: no other switch-on needed.
        m_env->deliveryConfig.set(DeliveryConfig(
            QJsonArray{source(QStringLiteral("yandex"), true), source(QStringLiteral("site"), false)}));
        QVERIFY(QTest::qWaitFor([&] { return types.rowCount() == 3; }, 30000));
        QCOMPARE(types.index(1).data(DeliveryTypeViewModel::SourceRole).toString(), QStringLiteral("site"));
        QCOMPARE(types.index(2).data(DeliveryTypeViewModel::SourceRole).toString(), QStringLiteral("yandex"));

        // While the page is away it is rebuilt at the next switch-on.
        types.setEnabled(false);
        m_env->deliveryConfig.set(DeliveryConfig(QJsonArray{source(QStringLiteral("site"), true)}));
        QCoreApplication::processEvents();
        QCOMPARE(types.rowCount(), 3);
        types.setEnabled(true);
        QCOMPARE(types.rowCount(), 2);

        // Without a shift the rows stay; a list first shown without one fills once a shift is known.
        const Shift shift = m_env->generalShift.value();
        m_env->generalShift.set(Shift());
        DeliveryTypeViewModel later(m_env.get());
        later.update();
        later.setEnabled(true);
        QCoreApplication::processEvents();
        QCOMPARE(later.rowCount(), 0);
        QCOMPARE(types.rowCount(), 2);
        m_env->generalShift.set(shift);
        QVERIFY(QTest::qWaitFor([&] { return later.rowCount() == 2; }, 30000));
        QCOMPARE(types.rowCount(), 2);
    }

    // A delivery order is read as the order list reads it: the part paid with bonuses counts in its
    // totals, only the sale's lines are counted, and the list follows the order being edited.
    void aDeliveryOrderReadsAsTheOrderListDoes()
    {
        m_env->deliveryConfig.set(DeliveryConfig(QJsonArray{source(QStringLiteral("yandex"), true)}));
        QVERIFY(order(40, true, QStringLiteral("yandex"), true));
        QVERIFY(receipt(40, QStringLiteral("r40-sale"), QStringLiteral("full"), true, 700));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE receipt_item SET expense_bonus = 100 WHERE uuid = 'r40-sale-item'")));
        QVERIFY(receipt(40, QStringLiteral("r40-return"), QStringLiteral("return"), true, 200));
        DeliveryOrderViewModel deliveries(m_env.get());
        OrderViewModel orders(m_env.get());
        deliveries.setEnabled(true);
        orders.setEnabled(true);
        deliveries.update();
        orders.update();
        QVERIFY(settled(deliveries));
        QVERIFY(settled(orders));
        const QModelIndex delivery = deliveries.index(deliveries.indexOf(QStringLiteral("order-40")));
        const QModelIndex listed = orders.index(orders.indexOf(QStringLiteral("order-40")));
        QVERIFY(delivery.isValid() && listed.isValid());
        QCOMPARE(delivery.data(DeliveryOrderViewModel::TotalAmountRole).toInt(), 800);
        QCOMPARE(delivery.data(DeliveryOrderViewModel::TotalAmountIsPaidRole).toInt(), 800);
        QCOMPARE(delivery.data(DeliveryOrderViewModel::TotalAmountReturnRole).toInt(), 200);
        QCOMPARE(delivery.data(DeliveryOrderViewModel::TotalReceiptCountRole).toInt(), 1);
        for (const auto &[deliveryRole, orderRole] :
             {std::pair{int(DeliveryOrderViewModel::TotalAmountRole), int(OrderViewModel::TotalAmountRole)},
              {DeliveryOrderViewModel::TotalAmountIsPaidRole, OrderViewModel::TotalAmountIsPaidRole},
              {DeliveryOrderViewModel::TotalAmountReturnRole, OrderViewModel::TotalAmountReturnRole},
              {DeliveryOrderViewModel::CountReadyItemsRole, OrderViewModel::CountReadyItemsRole},
              {DeliveryOrderViewModel::TotalReceiptCountRole, OrderViewModel::TotalReceiptCountRole}})
            QCOMPARE(delivery.data(deliveryRole), listed.data(orderRole));

        QSignalSpy moved(&deliveries, &DeliveryOrderViewModel::currentIndexChanged);
        Order edited;
        edited.set_uuid(QStringLiteral("order-40"));
        m_env->order.set(edited);
        QVERIFY(moved.count() > 0 || moved.wait(30000));
        QCOMPARE(deliveries.currentIndex(), deliveries.indexOf(QStringLiteral("order-40")));
    }
};

QTEST_MAIN(tst_DeliveryLists)
#include "tst_deliverylists.moc"
