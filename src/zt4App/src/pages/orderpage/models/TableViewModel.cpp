#include "TableViewModel.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

namespace {

// A table is busy while an unpaid order of the shift sits at it.
const QString kTablesOfHall = QStringLiteral(R"sql(
WITH busy_tables AS (
    SELECT DISTINCT table_id FROM `order`
    WHERE is_paid = 0 AND shift_uuid = ? AND deleted_at IS NULL
)
SELECT t.id, t.hall_id, t.name AS table_name, t.x, t.y, t.width, t.height, t.shape, t.max_guests,
    h.name AS hall_Name, CASE WHEN b.table_id IS NULL THEN 0 ELSE 1 END AS is_busy
FROM `table` t
LEFT JOIN hall h ON t.hall_id = h.id
LEFT JOIN busy_tables b ON b.table_id = t.id
WHERE t.deleted_at IS NULL AND t.hall_id = ?
ORDER BY t.id
)sql");

} // namespace

void TableViewRow::fromRow(const QSqlQuery &query)
{
    TableBaseViewRow::fromRow(query);
    is_busy = query.value(QStringLiteral("is_busy")).toBool();
}

TableViewModel::TableViewModel(const AppEnv *env)
    : env(env)
{
    connect(&env->orderModel, &OrderModel::modelReset, this, &TableViewModel::update);
}

QVariant TableViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const TableViewRow &row = rows.at(index.row());
    return role == StatusRole ? QVariant(row.is_busy) : TableBaseViewModel::value(row, role);
}

QHash<int, QByteArray> TableViewModel::roleNames() const
{
    QHash<int, QByteArray> names = TableBaseViewModel::roles();
    names.insert(StatusRole, "statusRole");
    return names;
}

void TableViewModel::templateUpdate()
{
    const QString shift = env->generalShift.value().uuid;
    if (shift.isEmpty())
        return;
    reload<Figures>(
        kTablesOfHall, {shift, m_hallId}, Apply::Keyed,
        [](QSqlQuery &query) {
            Loaded<Figures> loaded;
            while (query.next()) {
                TableViewRow row;
                row.fromRow(query);
                ++(row.is_busy ? loaded.extra.busy : loaded.extra.free);
                if (row.x + row.width > loaded.extra.maxWidth)
                    loaded.extra.maxWidth = int(row.x + row.width);
                if (row.y + row.height > loaded.extra.maxHeight)
                    loaded.extra.maxHeight = int(row.y + row.height);
                loaded.rows.append(std::move(row));
            }
            return loaded;
        },
        [this](Figures figures) { m_figures = figures; });
}

void TableViewModel::filterByHallId(int hallId)
{
    if (hallId == m_hallId)
        return;
    m_hallId = hallId;
    update();
}

void TableViewModel::rowsApplied()
{
    Q_EMIT propertyChanged();
}
