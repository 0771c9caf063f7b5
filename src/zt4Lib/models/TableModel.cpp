#include "TableModel.h"

TableModel::TableModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QVariant TableModel::roleData(const Table &record, int role) const
{
    Q_UNUSED(record)
    Q_UNUSED(role)
    return {};
}

Table TableModel::at(int row) const
{
    return recordAt(row);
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
