#include "TableModel.h"

TableModel::TableModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> TableModel::roleNames() const
{
    return {
        {IdRole, "idRole"},         {IdHallRole, "idHallRole"}, {NameRole, "nameRole"},
        {XRole, "xRole"},           {YRole, "yRole"},           {WidthRole, "widthRole"},
        {HeightRole, "heightRole"}, {ShapeRole, "shapeRole"},   {MaxGuestRole, "maxGuestRole"},
    };
}

QVariant TableModel::roleData(const Table &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case IdHallRole:
        return record.hall_id;
    case NameRole:
        return record.name;
    case XRole:
        return record.x;
    case YRole:
        return record.y;
    case WidthRole:
        return record.width;
    case HeightRole:
        return record.height;
    case ShapeRole:
        return record.shape;
    case MaxGuestRole:
        return record.max_guests;
    default:
        return {};
    }
}

Table TableModel::at(int row) const
{
    return recordAt(row);
}

Table TableModel::byId(int id) const
{
    ZT_SCOPE("TableModel::byId");
    return findRecord([id](const Table &table) { return table.id == id; });
}

QString TableModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM `table` WHERE deleted_at IS NULL");
}

// A soft-deleted table stays while some order still sits at it.
QString TableModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM `table` WHERE deleted_at IS NOT NULL AND id NOT IN "
                          "(SELECT table_id FROM `order` WHERE table_id IS NOT NULL)");
}
