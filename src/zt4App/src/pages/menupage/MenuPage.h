#pragma once

#include "IPage.h"
#include "pages/menupage/BulkDialogBinding.h"
#include "pages/menupage/models/DiscountReceiptItemViewModel.h"
#include "pages/menupage/models/DiscountReceiptViewModel.h"
#include "pages/menupage/models/FilterFavoriteMenuViewModel.h"
#include "pages/menupage/models/FilterMenuCategoriesModel.h"
#include "pages/menupage/models/FilterMenuState.h"
#include "pages/menupage/models/FilterMenuViewModel.h"
#include "pages/menupage/models/MenuViewModel.h"
#include "pages/menupage/models/OrderBillOverview.h"
#include "pages/menupage/models/ReceiptItemRecipeChangeViewModel.h"
#include "pages/menupage/models/RecipeChangeViewModel.h"
#include "pages/menupage/models/RecipeViewModel.h"
#include "pages/menupage/models/TableBaseViewModel.h"
#include "pages/menupage/models/TapKegViewModel.h"

#include <QtQml/qqmlregistration.h>

class QmlAppEnv;
class OrderViewModel;
class ReceiptItemViewModel;

// Controller of the order-editing screen: the rights and switches that decide
// its buttons, the weighing binding, and, while the screen is shown, the
// marking-code scanner routed to the marking check. Flags are computed on
// each read and announced on the triggers that can change them.
class MenuPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(bool accessEditOrder READ accessEditOrder NOTIFY accessEditOrderChanged FINAL)
    Q_PROPERTY(bool userAccessPaymentOrder READ userAccessPaymentOrder NOTIFY userAccessPaymentOrderChanged FINAL)
    Q_PROPERTY(bool userAccessRemoveOrder READ userAccessRemoveOrder NOTIFY userAccessRemoveOrderChanged FINAL)
    Q_PROPERTY(bool userAccessAddStopList READ userAccessAddStopList NOTIFY userAccessAddStopListChanged FINAL)
    Q_PROPERTY(FilterMenuCategoriesModel *menuCategoriesModel READ menuCategoriesModel CONSTANT FINAL)
    Q_PROPERTY(FilterMenuCategoriesModel *menuSubcategoriesModel READ menuSubcategoriesModel CONSTANT FINAL)
    Q_PROPERTY(int pathLength READ pathLength NOTIFY pathLengthChanged FINAL)
    Q_PROPERTY(FilterMenuViewModel *filterMenuModel READ filterMenuModel CONSTANT FINAL)
    Q_PROPERTY(FilterFavoriteMenuViewModel *filterFavoriteMenuModel READ filterFavoriteMenuModel CONSTANT FINAL)
    Q_PROPERTY(bool enabledSkipMarkcode READ enabledSkipMarkcode NOTIFY enabledSkipMarkcodeChanged FINAL)
    Q_PROPERTY(DiscountReceiptItemViewModel *discountReceiptItemViewModel READ discountReceiptItemViewModel CONSTANT
                   FINAL)
    Q_PROPERTY(ReceiptItemRecipeChangeViewModel *receiptItemRecipeChangeViewModel READ
                   receiptItemRecipeChangeViewModel CONSTANT FINAL)
    Q_PROPERTY(DiscountReceiptViewModel *discountReceiptViewModel READ discountReceiptViewModel CONSTANT FINAL)
    Q_PROPERTY(int enabledTables READ enabledTables NOTIFY enabledTablesChanged FINAL)
    Q_PROPERTY(bool isGroupedItems READ isGroupedItems NOTIFY isGroupedItemsChanged FINAL)
    Q_PROPERTY(bool enabledModuleKitchen READ enabledModuleKitchen NOTIFY enabledModuleKitchenChanged FINAL)
    Q_PROPERTY(OrderViewModel *orderViewModel READ orderViewModel CONSTANT FINAL)
    Q_PROPERTY(bool showInWork READ showInWork NOTIFY showInWorkChanged FINAL)
    Q_PROPERTY(int totalAmount READ totalAmount NOTIFY totalAmountChanged FINAL)
    Q_PROPERTY(int totalDiscount READ totalDiscount NOTIFY totalDiscountChanged FINAL)
    Q_PROPERTY(ReceiptItemViewModel *receiptItemViewModel READ receiptItemViewModel CONSTANT FINAL)
    Q_PROPERTY(RecipeChangeViewModel *recipeChangeViewModel READ recipeChangeViewModel CONSTANT FINAL)
    Q_PROPERTY(RecipeViewModel *recipeViewModel READ recipeViewModel CONSTANT FINAL)
    Q_PROPERTY(TableBaseViewModel *tableBaseViewModel READ tableBaseViewModel CONSTANT FINAL)
    Q_PROPERTY(BulkDialogBinding *bulkDialog READ bulkDialog CONSTANT FINAL)
    Q_PROPERTY(TapKegViewModel *tapKegViewModel READ tapKegViewModel CONSTANT FINAL)
public:
    MenuPage(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services, ReceiptItemViewModel *receiptItemViewModel,
             QObject *parent = nullptr);
    ~MenuPage() override;

    bool accessEditOrder() const;
    bool userAccessPaymentOrder() const;
    bool userAccessRemoveOrder() const;
    bool userAccessAddStopList() const;
    bool enabledSkipMarkcode() const;
    int enabledTables() const;
    bool isGroupedItems() const;
    bool enabledModuleKitchen() const;
    OrderViewModel *orderViewModel() const { return m_orderViewModel; }
    bool showInWork() const;
    int totalAmount() const { return m_totals.totalAmount(); }
    int totalDiscount() const { return m_totals.totalReceiptDiscount(); }
    // Finishes once the total shown is of stored lines alone: a payment or a pre-bill starts then.
    VoidFuture totalStored() { return m_totals.whenStored(); }
    ReceiptItemViewModel *receiptItemViewModel() const { return m_receiptItemViewModel; }
    BulkDialogBinding *bulkDialog() { return &m_bulkDialog; }
    FilterMenuCategoriesModel *menuCategoriesModel() { attachSources(); return &m_menuCategoriesModel; }
    FilterMenuCategoriesModel *menuSubcategoriesModel() { attachSources(); return &m_menuSubcategoriesModel; }
    int pathLength() const { return m_navigation.pathLength(); }
    FilterMenuViewModel *filterMenuModel() { attachSources(); return &m_filterMenuModel; }
    FilterFavoriteMenuViewModel *filterFavoriteMenuModel() { attachSources(); return &m_filterFavoriteMenuModel; }
    DiscountReceiptItemViewModel *discountReceiptItemViewModel()
    {
        attachSources();
        return &m_discountReceiptItemViewModel;
    }
    ReceiptItemRecipeChangeViewModel *receiptItemRecipeChangeViewModel() { return &m_receiptItemRecipeChangeViewModel; }
    DiscountReceiptViewModel *discountReceiptViewModel() { attachSources(); return &m_discountReceiptViewModel; }
    RecipeChangeViewModel *recipeChangeViewModel() { return &m_recipeChangeViewModel; }
    RecipeViewModel *recipeViewModel() { return &m_recipeViewModel; }
    TableBaseViewModel *tableBaseViewModel() { return &m_tableBaseViewModel; }
    TapKegViewModel *tapKegViewModel() { return &m_tapKegViewModel; }
    MenuViewModel *menuViewModel() { return &m_menuViewModel; }

    // Scanned codes go to the marking check again, or no longer; the add-item
    // action switches them around its own scan dialog.
    void scanEnable();
    void scanDisable();

Q_SIGNALS:
    void accessEditOrderChanged();
    void userAccessPaymentOrderChanged();
    void userAccessRemoveOrderChanged();
    void userAccessAddStopListChanged();
    void pathLengthChanged();
    void enabledSkipMarkcodeChanged();
    void enabledTablesChanged();
    void isGroupedItemsChanged();
    void showInWorkChanged();
    void totalAmountChanged();
    void totalDiscountChanged();
    void enabledModuleKitchenChanged();

public Q_SLOTS:
    void enabled() override;
    void disabled() override;
    void resetFilterCaterogory();
    void filterCategory(int id, int parentId, int index);
    void filterCategory(int id, int parentId);
    int popFilter();
    bool filterSubCategory(int id, int parentId, int index);
    bool filterSubCategory(int id, int parentId);
    void reFilterCategory();

private:
    bool accessTo(const char *right) const;

    QmlAppEnv *m_qmlEnv;
    OrderViewModel *m_orderViewModel;
    FilterMenuCategoriesModel m_menuCategoriesModel;
    FilterMenuCategoriesModel m_menuSubcategoriesModel;
    DiscountReceiptItemViewModel m_discountReceiptItemViewModel;
    DiscountReceiptViewModel m_discountReceiptViewModel;
    OrderBillOverview m_totals;
    ReceiptItemRecipeChangeViewModel m_receiptItemRecipeChangeViewModel;
    // Shared with the payment page; the mirror owns it.
    ReceiptItemViewModel *m_receiptItemViewModel;
    RecipeChangeViewModel m_recipeChangeViewModel;
    RecipeViewModel m_recipeViewModel;
    MenuViewModel m_menuViewModel;
    FilterMenuViewModel m_filterMenuModel;
    FilterFavoriteMenuViewModel m_filterFavoriteMenuModel;
    TableBaseViewModel m_tableBaseViewModel;
    TapKegViewModel m_tapKegViewModel;
    FilterMenuState m_navigation;
    BulkDialogBinding m_bulkDialog;
};
