#include "TableBaseViewModel.h"

#include "env/AppEnv.h"

#include <QSqlDatabase>
#include <QSqlQuery>

void TableBaseViewRow::fromRow(const QSqlQuery &query)
{
    id = query.value(QStringLiteral("id")).toInt();
    hall_id = query.value(QStringLiteral("hall_id")).toInt();
    table_name = query.value(QStringLiteral("table_name")).toString();
    x = query.value(QStringLiteral("x")).toDouble();
    y = query.value(QStringLiteral("y")).toDouble();
    width = query.value(QStringLiteral("width")).toDouble();
    height = query.value(QStringLiteral("height")).toDouble();
    shape = query.value(QStringLiteral("shape")).toString();
    max_guests = query.value(QStringLiteral("max_guests")).toInt();
    hall_name = query.value(QStringLiteral("hall_name")).toString();
}

TableBaseViewModel::TableBaseViewModel(const AppEnv *env)
{
    setEnabled(true);
    connect(&env->tableModel, &QAbstractItemModel::modelReset, this, &TableBaseViewModel::update);
    // The tables may have loaded before the page existed. A page made before
    // the database is open reads them once it is (the core asks then).
    if (QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false).isOpen())
        update();
}

QVariant TableBaseViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    return value(rows.at(index.row()), role);
}

QVariant TableBaseViewModel::value(const TableBaseViewRow &row, int role)
{
    switch (role) {
    case IdRole: return row.id;
    case IdHallRole: return row.hall_id;
    case NameRole: return row.table_name;
    case XRole: return row.x;
    case YRole: return row.y;
    case WidthRole: return row.width;
    case HeightRole: return row.height;
    case ShapeRole: return row.shape;
    case MaxGuestRole: return row.max_guests;
    case HallNameRole: return row.hall_name;
    default: return {};
    }
}

QHash<int, QByteArray> TableBaseViewModel::roleNames() const
{
    return roles();
}

QHash<int, QByteArray> TableBaseViewModel::roles()
{
    return {
        {IdRole, "idRole"},         {IdHallRole, "idHallRole"}, {NameRole, "nameRole"},
        {XRole, "xRole"},           {YRole, "yRole"},           {WidthRole, "widthRole"},
        {HeightRole, "heightRole"}, {ShapeRole, "shapeRole"},   {MaxGuestRole, "maxGuestRole"},
        {HallNameRole, "hallNameRole"},
    };
}

void TableBaseViewModel::templateUpdate()
{
    reload(QStringLiteral("SELECT t.id, t.hall_id, t.name AS table_name, t.x, t.y, t.width, t.height, t.shape, "
                          "t.max_guests, h.name AS hall_Name FROM `table` t LEFT JOIN hall h ON t.hall_id = h.id "
                          "WHERE t.deleted_at IS NULL"),
           {}, Apply::Reset);
}
