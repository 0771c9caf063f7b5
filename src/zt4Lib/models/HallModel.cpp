#include "HallModel.h"

HallModel::HallModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> HallModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {TextRole, "textRole"},
    };
}

QVariant HallModel::roleData(const Hall &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case TextRole:
        return record.name;
    default:
        return {};
    }
}

Hall HallModel::byId(int id) const
{
    ZT_SCOPE("HallModel::byId");
    return findRecord([id](const Hall &record) { return record.id == id; });
}

int HallModel::firstHall() const
{
    ZT_SCOPE("HallModel::firstHall");
    const Snapshot rows = snapshot();
    return rows->list.isEmpty() ? -1 : rows->list.first().id;
}

int HallModel::indexOf(const int &id) const
{
    ZT_SCOPE("HallModel::indexOf");
    return findRow([id](const Hall &record) { return record.id == id; });
}

QString HallModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM hall WHERE deleted_at IS NULL ORDER BY created_at ASC");
}

// A soft-deleted hall stays while some table still stands in it.
QString HallModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM hall WHERE deleted_at IS NOT NULL AND id NOT IN "
                          "(SELECT hall_id FROM `table` WHERE hall_id IS NOT NULL)");
}
