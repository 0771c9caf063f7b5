#include "OrderPage.h"

#include "QmlAppEnv.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "env/AppEnv.h"
#include "services/useraccess/UserAccessService.h"

OrderPage::OrderPage(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent), m_services(services), m_hallModel(&env->hallModel), m_qmlEnv(qmlEnv),
      m_orderViewModel(qmlEnv->orderViewModel()),
      m_deliveryOrderViewModel(env),
      m_orderStatusView(env),
      m_deliveryOrderStatusView(env),
      m_tableViewModel(env),
      m_hallViewModel(env),
      m_deliveryTypeViewModel(env)
{
    setSourcesLater({{&m_filterOrderViewModel, m_orderViewModel},
                     {&m_ordersByTableViewModel, m_orderViewModel},
                     {&m_filterDeliveryOrderViewModel, &m_deliveryOrderViewModel}});
    // The counters count the very list the page shows.
    m_orderStatusView.countFrom(m_orderViewModel);

    connect(&env->user, &PrivateEnvVariable::changed, this, &OrderPage::invalidate);
    connect(&m_orderStatusView, &OrderStatusView::allOrderCountChanged, this, &OrderPage::allLocalOrdersCountChanged);
    connect(&m_deliveryOrderStatusView, &DeliveryOrderStatusView::allOrderCountChanged, this,
            &OrderPage::allDeliveryOrdersCountChanged);
    connect(&env->pointConfig, &PrivateEnvVariable::changed, this, &OrderPage::viewTablesChanged);
    connect(&env->deliveryConfig, &PrivateEnvVariable::changed, this, &OrderPage::viewDeliveryChanged);
    // Still off: the sources load on the first activation.
    m_deliveryTypeViewModel.update();
    connect(&env->pointConfig, &PrivateEnvVariable::changed, this, &OrderPage::enabledModuleKitchenChanged);
}

OrderPage::~OrderPage() = default;

bool OrderPage::userAccessReturnOrder() const
{
    return m_userAccessService && m_userAccessService->accessTo(QStringLiteral("return_order"));
}

bool OrderPage::userAccessCreateOrder() const
{
    return m_userAccessService && m_userAccessService->accessTo(QStringLiteral("create_order"));
}

int OrderPage::viewTables() const
{
    return m_env->pointConfig.value().is_quick_service ? 0 : 1;
}

int OrderPage::viewDelivery() const
{
    return m_env->deliveryConfig.value().isEnabled() ? 1 : 0;
}

bool OrderPage::enabledModuleKitchen() const
{
    return m_env->pointConfig.value().is_module_kitchen;
}

void OrderPage::invalidate()
{
    const User user = m_env->user.value();
    if (!user.isValid())
        return;
    // Without the view of other users' receipts the hall list and its counts show the user's own orders only.
    const int userId = m_userAccessService && m_userAccessService->viewTo(QStringLiteral("view_other_receipt")) ? 0
                                                                                                               : user.id;
    m_orderViewModel->filterByUserId(userId);
    m_orderStatusView.filterByUserId(userId);
    Q_EMIT userAccessReturnOrderChanged();
    Q_EMIT userAccessCreateOrderChanged();
}

void OrderPage::filterByFirstHall()
{
    m_tableViewModel.filterByHallId(m_hallModel->firstHall());
}

void OrderPage::filterByDeliveryType(int id)
{
    const QString source =
        m_deliveryTypeViewModel.data(m_deliveryTypeViewModel.index(id), DeliveryTypeViewModel::SourceRole).toString();
    attachSources();
    m_filterDeliveryOrderViewModel.filterByDeliverySource(id, source);
}

void OrderPage::enabled()
{
    m_orderStatusView.setEnabled(true);
    m_deliveryOrderStatusView.setEnabled(true);
    m_hallViewModel.setEnabled(true);
    m_tableViewModel.setEnabled(true);
    m_orderViewModel->setEnabled(true);
    m_deliveryOrderViewModel.setEnabled(true);
    m_deliveryTypeViewModel.setEnabled(true);
}

void OrderPage::disabled()
{
    // The shared order list stays on: the menu page's order tabs keep following changes.
    m_orderStatusView.setEnabled(false);
    m_deliveryOrderStatusView.setEnabled(false);
    m_hallViewModel.setEnabled(false);
    m_tableViewModel.setEnabled(false);
    m_deliveryOrderViewModel.setEnabled(false);
    m_deliveryTypeViewModel.setEnabled(false);
}
