#include "TapKegViewModel.h"

#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"

#include <QFutureInterface>

namespace {

// The dish's kegs that stand on a tap and still hold something to pour.
const QString kTapKegSelect = QStringLiteral(
    // The earlier of the two ends that are set (a 0 or missing end is no end); 0 when neither is.
    "SELECT k.*, COALESCE(MIN(NULLIF(k.rotted_at, 0), NULLIF(k.expired_at, 0)), NULLIF(k.rotted_at, 0),"
    " NULLIF(k.expired_at, 0), 0) AS expired_min_date, m.price AS price, m.name AS menu_name,"
    " m.description AS menu_description, t.name AS tap_name "
    "FROM keg k"
    " LEFT JOIN tap t ON t.id = k.tap_id"
    " LEFT JOIN menu m ON m.id = k.menu_id "
    "WHERE k.menu_id = ? AND k.deleted_at IS NULL AND k.quantity > k.used_quantity AND k.tap_id IS NOT NULL "
    "ORDER BY k.tap_id, k.created_at");

} // namespace

TapKegViewModel::TapKegViewModel(const AppEnv *env, QObject *parent)
    : m_env(env)
{
    setParent(parent);
    connect(&env->tapModel, &TapModel::modelReset, this, [this] { update(); });
}

QVariant TapKegViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= rows.size())
        return {};
    const TapKegRow &row = rows.at(index.row());
    switch (role) {
    case KegUuidRole:
        return row.uuid;
    case TapIdRole:
        return row.tap_id;
    case TapNameRole:
        return row.tap_name;
    case QuantityRole:
        return row.quantity;
    case UsedQuantityRole:
        return row.used_quantity;
    case MarkcodeRole:
        return row.markcode;
    case MarkcodeStatusRole:
        return row.rr_status;
    case MarkcodeDescriptionRole:
        return row.rr_description;
    case RottedAtRole:
        return row.expired_min_date;
    case MenuNameRole:
        return row.menu_name;
    case PriceRole:
        return row.price;
    case IsHorecaRole:
        return row.is_horeca;
    default:
        return {};
    }
}

QHash<int, QByteArray> TapKegViewModel::roleNames() const
{
    return {{KegUuidRole, "kegUuid"},
            {TapIdRole, "tapId"},
            {TapNameRole, "tapName"},
            {QuantityRole, "quantity"},
            {UsedQuantityRole, "usedQuantity"},
            {MarkcodeRole, "markcode"},
            {MarkcodeStatusRole, "markcodeStatus"},
            {MarkcodeDescriptionRole, "markcodeDescription"},
            {RottedAtRole, "rottedAt"},
            {MenuNameRole, "menuName"},
            {PriceRole, "price"},
            {IsHorecaRole, "isHoreca"}};
}

VoidFuture TapKegViewModel::filterByMenuId(int menuId)
{
    setEnabled(true);
    m_menuId = menuId;
    return asyncUpdate();
}

VoidFuture TapKegViewModel::asyncUpdate()
{
    if (m_menuId == 0) {
        QFutureInterface<void> failed;
        failed.reportStarted();
        failed.reportException(TextException(tr("Не верно указан menu.id"), QString()));
        failed.reportFinished();
        return failed.future();
    }
    return load();
}

void TapKegViewModel::templateUpdate()
{
    if (m_menuId == 0)
        return;
    load();
}

VoidFuture TapKegViewModel::load()
{
    return m_loads.load<TapKegRow>(this, kTapKegSelect, {m_menuId}, lock,
                                   [](TapKegViewModel *model, const QList<TapKegRow> &fresh) { model->show(fresh); });
}

void TapKegViewModel::show(const QList<TapKegRow> &fresh)
{
    // A dish without kegs on taps must not keep the previous dish's header.
    const TapKegRow last = fresh.isEmpty() ? TapKegRow() : fresh.last();
    applyRows(fresh, Apply::RowCount, [&] {
        m_menuName = last.menu_name;
        m_menuDescription = last.menu_description;
        m_price = last.price;
    });
    Q_EMIT propertyChanged();
}
