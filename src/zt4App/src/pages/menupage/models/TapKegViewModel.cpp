#include "TapKegViewModel.h"

#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"

#include <QFutureInterface>
#include <QPromise>

TapKegViewModel::TapKegViewModel(const AppEnv *env, QObject *parent)
    : m_env(env)
{
    setParent(parent);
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
    QPromise<void> done;
    done.start();
    done.finish();
    return done.future();
}

void TapKegViewModel::templateUpdate()
{
}
