#include "WarehousePage.h"

#include "env/AppEnv.h"
#include "services/useraccess/UserAccessService.h"

namespace {

// Switches a keg list on and reads it now: once, whether or not something
// marked it stale while the screen was closed. Marked stale first, the list
// reads itself once as it is switched on; asking after that would read it
// twice whenever the first read came back at once.
template <typename List>
void readAfresh(List &list)
{
    list.update();
    list.setEnabled(true);
}

} // namespace

WarehousePage::WarehousePage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent),
      m_tapViewModel(env),
      m_kegMenuViewModel(env),
      m_kegViewModel(env),
      m_stopListModel(env),
      m_menuCategoriesModel(nullptr, true)
{
    setSourcesLater({{&m_filterKegViewModel, &m_kegViewModel},
                     {&m_menuCategoriesModel, &env->menuCategoriesModel},
                     {&m_filterStopListMenuModel, &m_stopListModel}});

    connect(
        &env->user, &PrivateEnvVariable::changed, this,
        [this] {
            Q_EMIT userAccessEditKegChanged();
            Q_EMIT userAccessAddStopListChanged();
        },
        Qt::DirectConnection);
    connect(&env->docsInBoxConfig, &PrivateEnvVariable::changed, this, &WarehousePage::enableIsMarkingDxbxChanged,
            Qt::DirectConnection);
    connect(&m_stopListModel, &QAbstractItemModel::dataChanged, this, &WarehousePage::updateValues);
}

bool WarehousePage::accessTo(const char *right) const
{
    return m_userAccessService && m_userAccessService->accessTo(QString::fromLatin1(right));
}

bool WarehousePage::userAccessAddStopList() const
{
    return accessTo("change_stop_list");
}

bool WarehousePage::userAccessEditKeg() const
{
    return accessTo("edit_openned_keg");
}

bool WarehousePage::enableIsMarkingDxbx() const
{
    return m_env->docsInBoxConfig.value().isEnabledMarking();
}

void WarehousePage::enabled()
{
    // Kegs change through flows and other terminals alike: each opening shows them fresh.
    readAfresh(m_kegViewModel);
    readAfresh(m_tapViewModel);
    readAfresh(m_kegMenuViewModel);
    m_stopListModel.setEnabled(true);
}

void WarehousePage::disabled()
{
    m_tapViewModel.setEnabled(false);
    m_kegMenuViewModel.setEnabled(false);
    m_kegViewModel.setEnabled(false);
    m_stopListModel.setEnabled(false);
}

void WarehousePage::updateValues(const QModelIndex &, const QModelIndex &, const QList<int> &)
{
    m_isFullChecked = m_stopListModel.isFullChecked();
    Q_EMIT isFullCheckedChanged();
}
