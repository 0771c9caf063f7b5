#include "MenuPage.h"

#include "QmlAppEnv.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "env/AppEnv.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/useraccess/UserAccessService.h"

MenuPage::MenuPage(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services,
                   ReceiptItemViewModel *receiptItemViewModel, QObject *parent)
    : IPage(env, services, parent),
      m_qmlEnv(qmlEnv),
      m_orderViewModel(qmlEnv->orderViewModel()),
      m_discountReceiptItemViewModel(nullptr),
      m_discountReceiptViewModel(nullptr),
      m_totals(env),
      m_receiptItemRecipeChangeViewModel(&env->receiptItemRecipeChangeModel),
      m_receiptItemViewModel(receiptItemViewModel),
      m_recipeChangeViewModel(env),
      m_menuViewModel(env),
      m_tableBaseViewModel(env),
      m_tapKegViewModel(env),
      m_navigation(&env->menuCategoriesModel, &m_menuCategoriesModel, &m_menuSubcategoriesModel, &m_filterMenuModel),
      m_bulkDialog(env, services.scaleService)
{
    setSourcesLater({{&m_menuCategoriesModel, &env->menuCategoriesModel},
                     {&m_menuSubcategoriesModel, &env->menuCategoriesModel},
                     {&m_filterMenuModel, &m_menuViewModel},
                     {&m_filterFavoriteMenuModel, &m_menuViewModel},
                     {&m_discountReceiptItemViewModel, &env->discountModel},
                     {&m_discountReceiptViewModel, &env->discountModel}},
                    [this] {
                        // The navigation starts when the categories first load.
                        connect(&m_menuSubcategoriesModel, &QAbstractItemModel::modelReset, this, [this] {
                            m_navigation.init();
                            Q_EMIT pathLengthChanged();
                        });
                    });

    connect(
        &env->user, &PrivateEnvVariable::changed, this,
        [this] {
            Q_EMIT accessEditOrderChanged();
            Q_EMIT userAccessPaymentOrderChanged();
            Q_EMIT userAccessRemoveOrderChanged();
            Q_EMIT userAccessAddStopListChanged();
        },
        Qt::DirectConnection);
    connect(&m_totals, &OrderBillOverview::changed, this, [this] {
        Q_EMIT showInWorkChanged();
        Q_EMIT totalAmountChanged();
        Q_EMIT totalDiscountChanged();
    });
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
    // Delivery orders are never edited here, whatever the rights; a paid or closed order (paid on
    // another terminal too: its row re-reads the current order) is shown as it was settled.
    const Order order = m_env->order.value();
    return !order.is_delivery && !order.is_paid && !order.is_closed;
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

bool MenuPage::showInWork() const
{
    return m_totals.inWork() && m_env->pointConfig.value().is_send_to_work;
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
    m_discountReceiptItemViewModel.enabled(true);
    m_discountReceiptViewModel.enabled(true);
    m_recipeChangeViewModel.setEnabled(true);
    m_menuViewModel.setEnabled(true);
    m_receiptItemViewModel->setShownBy(this, true);
    m_totals.enable();
}

void MenuPage::disabled()
{
    scanDisable();
    m_discountReceiptItemViewModel.enabled(false);
    m_discountReceiptViewModel.enabled(false);
    m_recipeChangeViewModel.setEnabled(false);
    m_menuViewModel.setEnabled(false);
    m_totals.disable();
    m_receiptItemViewModel->setShownBy(this, false);
}

void MenuPage::resetFilterCaterogory()
{
    // The state needs a path; none exists before the categories have loaded.
    attachSources();
    if (m_navigation.pathLength() == 0)
        return;
    m_navigation.resetFilterCaterogory();
    Q_EMIT pathLengthChanged();
}

void MenuPage::filterCategory(int id, int parentId, int index)
{
    attachSources();
    m_navigation.filterCategory(id, parentId, index);
    Q_EMIT pathLengthChanged();
}

void MenuPage::filterCategory(int id, int parentId)
{
    filterCategory(id, parentId, -1);
}

int MenuPage::popFilter()
{
    attachSources();
    const int position = m_navigation.popFilter();
    Q_EMIT pathLengthChanged();
    return position;
}

bool MenuPage::filterSubCategory(int id, int parentId, int index)
{
    attachSources();
    const bool hasChildren = m_navigation.filterSubCategory(id, parentId, index);
    Q_EMIT pathLengthChanged();
    return hasChildren;
}

bool MenuPage::filterSubCategory(int id, int parentId)
{
    return filterSubCategory(id, parentId, -1);
}

void MenuPage::reFilterCategory()
{
    attachSources();
    m_navigation.reFilter();
}
