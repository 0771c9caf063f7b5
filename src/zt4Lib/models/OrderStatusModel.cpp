#include "OrderStatusModel.h"

OrderStatusModel::OrderStatusModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> OrderStatusModel::roleNames() const
{
    return {
        {NameRole, "nameRole"},
        {TextRole, "textRole"},
        {ColorRole, "colorRole"},
        {ActiveRole, "activeRole"},
    };
}

QVariant OrderStatusModel::roleData(const OrderStatus &record, int role) const
{
    switch (role) {
    case NameRole:
        return record.name;
    case TextRole:
        return record.title;
    case ColorRole:
        return record.color;
    case ActiveRole:
        return record.is_active;
    default:
        return {};
    }
}

int OrderStatusModel::indexOf(const QString &name) const
{
    ZT_SCOPE("OrderStatusModel::indexOf");
    return findRow([&name](const OrderStatus &record) { return record.name == name; });
}

OrderStatus OrderStatusModel::byName(QString name) const
{
    ZT_SCOPE("OrderStatusModel::byName");
    return findRecord([&name](const OrderStatus &record) { return record.name == name; });
}

QString OrderStatusModel::getFirstActive() const
{
    ZT_SCOPE("OrderStatusModel::getFirstActive");
    return findRecord([](const OrderStatus &record) { return record.is_active; }).name;
}

QString OrderStatusModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM order_status WHERE is_active = 1 ORDER BY id ASC");
}

// Statuses are never purged: an inactive one is simply not listed.
QString OrderStatusModel::purgeStatement() const
{
    return QString();
}
