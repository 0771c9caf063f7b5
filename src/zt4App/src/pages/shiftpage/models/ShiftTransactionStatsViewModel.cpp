#include "ShiftTransactionStatsViewModel.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

namespace {

// Only the exact type words count; a row of any other type is in neither sum.
const QString kSelect = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN type = 'replenishment' THEN amount END), 0) AS total_replenishment,"
    " COALESCE(SUM(CASE WHEN type = 'expense' THEN amount END), 0) AS total_expense "
    "FROM shift_transaction WHERE shift_uuid = ? AND deleted_at IS NULL");

} // namespace

ShiftTransactionStatsViewModel::ShiftTransactionStatsViewModel(const AppEnv *env, QObject *parent)
    : QObject(parent), m_env(env)
{
}

ShiftTransactionStatsViewModel::~ShiftTransactionStatsViewModel() = default;

void ShiftTransactionStatsViewModel::filterByShift(const QString &shiftUuid)
{
    if (!shiftUuid.isEmpty())
        m_shiftUuid = shiftUuid;
    update();
}

int ShiftTransactionStatsViewModel::replenishAmount() const
{
    return m_totals.loaded ? m_totals.replenishment : 0;
}

int ShiftTransactionStatsViewModel::expenseAmount() const
{
    return m_totals.loaded ? m_totals.expense : 0;
}

void ShiftTransactionStatsViewModel::update()
{
    const QString shift = m_shiftUuid.isEmpty() ? m_env->generalShift.value().uuid : m_shiftUuid;
    if (shift.isEmpty())
        return;
    m_load.start(
        this, kSelect, {shift},
        [](QSqlQuery &query) {
            Totals totals;
            if (query.next()) {
                totals.replenishment = query.value(QStringLiteral("total_replenishment")).toInt();
                totals.expense = query.value(QStringLiteral("total_expense")).toInt();
                totals.loaded = true;
            }
            return totals;
        },
        [](ShiftTransactionStatsViewModel *self, const Totals &totals) {
            self->m_totals = totals;
            Q_EMIT self->changed();
        },
        [](ShiftTransactionStatsViewModel *self) { self->update(); });
}
