#include "MenuPage.h"

#include "QmlAppEnv.h"
#include "env/AppEnv.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/useraccess/UserAccessService.h"

MenuPage::MenuPage(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent), m_qmlEnv(qmlEnv), m_bulkDialog(env, services.scaleService)
{
    connect(
        &env->user, &PrivateEnvVariable::changed, this,
        [this] {
            Q_EMIT accessEditOrderChanged();
            Q_EMIT userAccessPaymentOrderChanged();
            Q_EMIT userAccessRemoveOrderChanged();
            Q_EMIT userAccessAddStopListChanged();
        },
        Qt::DirectConnection);
    connect(&env->terminalConfig, &PrivateEnvVariable::changed, this, &MenuPage::isGroupedItemsChanged);
    connect(&env->pointConfig, &PrivateEnvVariable::changed, this, &MenuPage::enabledTablesChanged);
    connect(&env->pointConfig, &PrivateEnvVariable::changed, this, &MenuPage::enabledSkipMarkcodeChanged);
    connect(&env->pointConfig, &PrivateEnvVariable::changed, this, &MenuPage::enabledModuleKitchenChanged);
    connect(&env->order, &PrivateEnvVariable::changed, this, &MenuPage::accessEditOrderChanged);
}

MenuPage::~MenuPage() = default;

bool MenuPage::accessTo(const char *right) const
{
    return m_userAccessService && m_userAccessService->accessTo(QString::fromLatin1(right));
}

bool MenuPage::accessEditOrder() const
{
    if (!accessTo("edit_order"))
        return false;
    // Delivery orders are never edited here, whatever the rights.
    return !m_env->order.value().is_delivery;
}

bool MenuPage::userAccessPaymentOrder() const
{
    return accessTo("payment_order");
}

bool MenuPage::userAccessRemoveOrder() const
{
    return accessTo("remove_order");
}

bool MenuPage::userAccessAddStopList() const
{
    return accessTo("change_stop_list");
}

bool MenuPage::enabledSkipMarkcode() const
{
    return m_env->pointConfig.value().is_skip_markcode;
}

int MenuPage::enabledTables() const
{
    return m_env->pointConfig.value().is_quick_service ? 0 : 1;
}

bool MenuPage::isGroupedItems() const
{
    return m_env->terminalConfig.value().is_group_receipt_item;
}

bool MenuPage::enabledModuleKitchen() const
{
    return m_env->pointConfig.value().is_module_kitchen;
}

void MenuPage::scanEnable()
{
    if (m_codeCheckService)
        m_codeCheckService->scanEnabled();
}

void MenuPage::scanDisable()
{
    if (m_codeCheckService)
        m_codeCheckService->scanDisabled();
}

void MenuPage::enabled()
{
    scanEnable();
}

void MenuPage::disabled()
{
    scanDisable();
}
