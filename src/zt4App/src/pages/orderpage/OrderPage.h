#pragma once

#include "IPage.h"
#include "pages/orderpage/models/DeliveryOrderViewModel.h"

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
    Q_PROPERTY(bool enabledModuleKitchen READ enabledModuleKitchen NOTIFY enabledModuleKitchenChanged FINAL)
public:
    OrderPage(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~OrderPage() override;

    bool userAccessReturnOrder() const;
    bool userAccessCreateOrder() const;
    int viewTables() const;
    int viewDelivery() const;
    bool enabledModuleKitchen() const;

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
    void enabled() override;
    void disabled() override;

private:
    PageServices m_services;
    HallModel *m_hallModel;
    QmlAppEnv *m_qmlEnv;
    // Shared with the menu page's order tabs; the mirror owns it.
    OrderViewModel *m_orderViewModel;
    // The page's own delivery list.
    DeliveryOrderViewModel m_deliveryOrderViewModel;
};
