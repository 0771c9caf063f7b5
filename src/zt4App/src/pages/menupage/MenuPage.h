#pragma once

#include "IPage.h"
#include "pages/menupage/BulkDialogBinding.h"

#include <QtQml/qqmlregistration.h>

class QmlAppEnv;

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
    Q_PROPERTY(bool enabledSkipMarkcode READ enabledSkipMarkcode NOTIFY enabledSkipMarkcodeChanged FINAL)
    Q_PROPERTY(int enabledTables READ enabledTables NOTIFY enabledTablesChanged FINAL)
    Q_PROPERTY(bool isGroupedItems READ isGroupedItems NOTIFY isGroupedItemsChanged FINAL)
    Q_PROPERTY(bool enabledModuleKitchen READ enabledModuleKitchen NOTIFY enabledModuleKitchenChanged FINAL)
    Q_PROPERTY(BulkDialogBinding *bulkDialog READ bulkDialog CONSTANT FINAL)
public:
    MenuPage(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~MenuPage() override;

    bool accessEditOrder() const;
    bool userAccessPaymentOrder() const;
    bool userAccessRemoveOrder() const;
    bool userAccessAddStopList() const;
    bool enabledSkipMarkcode() const;
    int enabledTables() const;
    bool isGroupedItems() const;
    bool enabledModuleKitchen() const;
    BulkDialogBinding *bulkDialog() { return &m_bulkDialog; }

    // Scanned codes go to the marking check again, or no longer; the add-item
    // action switches them around its own scan dialog.
    void scanEnable();
    void scanDisable();

Q_SIGNALS:
    void accessEditOrderChanged();
    void userAccessPaymentOrderChanged();
    void userAccessRemoveOrderChanged();
    void userAccessAddStopListChanged();
    void enabledSkipMarkcodeChanged();
    void enabledTablesChanged();
    void isGroupedItemsChanged();
    void enabledModuleKitchenChanged();

public Q_SLOTS:
    void enabled() override;
    void disabled() override;

private:
    bool accessTo(const char *right) const;

    QmlAppEnv *m_qmlEnv;
    BulkDialogBinding m_bulkDialog;
};
