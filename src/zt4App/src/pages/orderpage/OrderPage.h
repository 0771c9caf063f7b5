#pragma once

#include "IPage.h"
#include "pages/orderpage/models/DeliveryOrderStatusView.h"
#include "pages/orderpage/models/DeliveryOrderViewModel.h"
#include "pages/orderpage/models/DeliveryTypeViewModel.h"
#include "pages/orderpage/models/FilterDeliveryOrderViewModel.h"
#include "pages/orderpage/models/FilterOrderViewModel.h"
#include "pages/orderpage/models/HallViewModel.h"
#include "pages/orderpage/models/OrderStatusView.h"
#include "pages/orderpage/models/OrdersByTableViewModel.h"
#include "pages/orderpage/models/TableViewModel.h"

#include <QtQml/qqmlregistration.h>

class QmlAppEnv;
class HallModel;
class OrderViewModel;

// Controller of the orders screen: the hall and delivery tabs' lists and
// filters, the user filter on the shared order list, and the counters,
// switches and rights the screen shows. Flags are computed on each read.
class OrderPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OrderPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(bool userAccessReturnOrder READ userAccessReturnOrder NOTIFY userAccessReturnOrderChanged FINAL)
    Q_PROPERTY(bool userAccessCreateOrder READ userAccessCreateOrder NOTIFY userAccessCreateOrderChanged FINAL)
    Q_PROPERTY(int viewTables READ viewTables NOTIFY viewTablesChanged FINAL)
    Q_PROPERTY(int viewDelivery READ viewDelivery NOTIFY viewDeliveryChanged FINAL)
    Q_PROPERTY(FilterOrderViewModel *filterOrderViewModel READ filterOrderViewModel CONSTANT FINAL)
    Q_PROPERTY(OrderStatusView *orderStatusView READ orderStatusView CONSTANT FINAL)
    Q_PROPERTY(int allLocalOrdersCount READ allLocalOrdersCount NOTIFY allLocalOrdersCountChanged FINAL)
    Q_PROPERTY(bool enabledModuleKitchen READ enabledModuleKitchen NOTIFY enabledModuleKitchenChanged FINAL)
    Q_PROPERTY(FilterDeliveryOrderViewModel *filterDeliveryOrderViewModel READ filterDeliveryOrderViewModel CONSTANT
                   FINAL)
    Q_PROPERTY(DeliveryOrderStatusView *deliveryOrderStatusView READ deliveryOrderStatusView CONSTANT FINAL)
    Q_PROPERTY(DeliveryTypeViewModel *deliveryTypeViewModel READ deliveryTypeViewModel CONSTANT FINAL)
    Q_PROPERTY(int allDeliveryOrdersCount READ allDeliveryOrdersCount NOTIFY allDeliveryOrdersCountChanged FINAL)
    Q_PROPERTY(HallViewModel *hallViewModel READ hallViewModel CONSTANT FINAL)
    Q_PROPERTY(TableViewModel *tableViewModel READ tableViewModel CONSTANT FINAL)
    Q_PROPERTY(OrdersByTableViewModel *ordersByTableViewModel READ ordersByTableViewModel CONSTANT FINAL)
public:
    OrderPage(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~OrderPage() override;

    bool userAccessReturnOrder() const;
    bool userAccessCreateOrder() const;
    int viewTables() const;
    int viewDelivery() const;
    bool enabledModuleKitchen() const;
    FilterOrderViewModel *filterOrderViewModel() { attachSources(); return &m_filterOrderViewModel; }
    OrderStatusView *orderStatusView() { return &m_orderStatusView; }
    int allLocalOrdersCount() const { return m_orderStatusView.allOrderCount(); }
    FilterDeliveryOrderViewModel *filterDeliveryOrderViewModel()
    {
        attachSources();
        return &m_filterDeliveryOrderViewModel;
    }
    DeliveryOrderStatusView *deliveryOrderStatusView() { return &m_deliveryOrderStatusView; }
    DeliveryTypeViewModel *deliveryTypeViewModel() { return &m_deliveryTypeViewModel; }
    int allDeliveryOrdersCount() const { return m_deliveryOrderStatusView.allOrderCount(); }
    HallViewModel *hallViewModel() { return &m_hallViewModel; }
    TableViewModel *tableViewModel() { return &m_tableViewModel; }
    OrdersByTableViewModel *ordersByTableViewModel() { attachSources(); return &m_ordersByTableViewModel; }
    DeliveryOrderViewModel *deliveryOrderViewModel() { return &m_deliveryOrderViewModel; }

Q_SIGNALS:
    void userAccessReturnOrderChanged();
    void userAccessCreateOrderChanged();
    void viewTablesChanged();
    void viewDeliveryChanged();
    void allLocalOrdersCountChanged();
    void enabledModuleKitchenChanged();
    void allDeliveryOrdersCountChanged();

private Q_SLOTS:
    void invalidate();

public Q_SLOTS:
    void filterByFirstHall();
    void filterByDeliveryType(int id);
    void enabled() override;
    void disabled() override;

private:
    PageServices m_services;
    HallModel *m_hallModel;
    QmlAppEnv *m_qmlEnv;
    FilterOrderViewModel m_filterOrderViewModel;
    FilterDeliveryOrderViewModel m_filterDeliveryOrderViewModel;
    // Shared with the menu page's order tabs; the mirror owns it.
    OrderViewModel *m_orderViewModel;
    // The page's own delivery list.
    DeliveryOrderViewModel m_deliveryOrderViewModel;
    OrdersByTableViewModel m_ordersByTableViewModel;
    OrderStatusView m_orderStatusView;
    DeliveryOrderStatusView m_deliveryOrderStatusView;
    TableViewModel m_tableViewModel;
    HallViewModel m_hallViewModel;
    DeliveryTypeViewModel m_deliveryTypeViewModel;
};
