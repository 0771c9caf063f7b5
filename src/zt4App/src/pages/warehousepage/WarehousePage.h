#pragma once

#include "IPage.h"
#include "pages/menupage/models/FilterMenuCategoriesModel.h"
#include "pages/warehousepage/models/FilterKegViewModel.h"
#include "pages/warehousepage/models/FilterStopListMenuModel.h"
#include "pages/warehousepage/models/KegMenuViewModel.h"
#include "pages/warehousepage/models/KegViewModel.h"
#include "pages/warehousepage/models/StopListMenuViewModel.h"
#include "pages/warehousepage/models/TapViewModel.h"

#include <QModelIndex>
#include <QtQml/qqmlregistration.h>

// Controller of the warehouse screen ("Склад и алкоголь"): the stop list with
// its category chips, and the kegs with the taps and dishes the keg dialog
// offers. The keg lists are read afresh every time the screen opens; the stop
// list only when the menu changed while it was closed. Rights and switches
// are computed on each read and announced on the triggers that can change them.
class WarehousePage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(WarehousePageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(bool userAccessAddStopList READ userAccessAddStopList NOTIFY userAccessAddStopListChanged FINAL)
    Q_PROPERTY(FilterMenuCategoriesModel *menuCategoriesModel READ menuCategoriesModel CONSTANT FINAL)
    Q_PROPERTY(StopListMenuViewModel *stopListModel READ stopListModel CONSTANT FINAL)
    Q_PROPERTY(FilterStopListMenuModel *filterStopListMenuModel READ filterStopListMenuModel CONSTANT FINAL)
    Q_PROPERTY(bool isFullChecked READ isFullChecked NOTIFY isFullCheckedChanged FINAL)
    Q_PROPERTY(TapViewModel *tapViewModel READ tapViewModel CONSTANT FINAL)
    Q_PROPERTY(KegViewModel *kegViewModel READ kegViewModel CONSTANT FINAL)
    Q_PROPERTY(FilterKegViewModel *filterKegViewModel READ filterKegViewModel CONSTANT FINAL)
    Q_PROPERTY(KegMenuViewModel *kegMenuViewModel READ kegMenuViewModel CONSTANT FINAL)
    Q_PROPERTY(bool userAccessEditKeg READ userAccessEditKeg NOTIFY userAccessEditKegChanged FINAL)
    Q_PROPERTY(bool enableIsMarkingDxbx READ enableIsMarkingDxbx NOTIFY enableIsMarkingDxbxChanged FINAL)
public:
    WarehousePage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);

    bool userAccessAddStopList() const;
    FilterMenuCategoriesModel *menuCategoriesModel() { attachSources(); return &m_menuCategoriesModel; }
    StopListMenuViewModel *stopListModel() { return &m_stopListModel; }
    FilterStopListMenuModel *filterStopListMenuModel() { attachSources(); return &m_filterStopListMenuModel; }
    bool isFullChecked() const { return m_isFullChecked; }
    TapViewModel *tapViewModel() { return &m_tapViewModel; }
    KegViewModel *kegViewModel() { return &m_kegViewModel; }
    FilterKegViewModel *filterKegViewModel() { attachSources(); return &m_filterKegViewModel; }
    KegMenuViewModel *kegMenuViewModel() { return &m_kegMenuViewModel; }
    bool userAccessEditKeg() const;
    // Draught-beer marking through the integrator for any legal entity.
    bool enableIsMarkingDxbx() const;

Q_SIGNALS:
    void userAccessAddStopListChanged();
    void isFullCheckedChanged();
    void userAccessEditKegChanged();
    void enableIsMarkingDxbxChanged();

public Q_SLOTS:
    void enabled() override;
    void disabled() override;
    // Follows the stop list's ticks.
    void updateValues(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

private:
    bool accessTo(const char *right) const;

    bool m_isFullChecked = false;
    TapViewModel m_tapViewModel;
    KegMenuViewModel m_kegMenuViewModel;
    KegViewModel m_kegViewModel;
    StopListMenuViewModel m_stopListModel;
    FilterKegViewModel m_filterKegViewModel;
    FilterStopListMenuModel m_filterStopListMenuModel;
    FilterMenuCategoriesModel m_menuCategoriesModel;
};
