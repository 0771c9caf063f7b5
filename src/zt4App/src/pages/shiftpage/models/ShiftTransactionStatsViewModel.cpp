#include "ShiftTransactionStatsViewModel.h"

#include "env/AppEnv.h"
#include "queries/ShiftFigures.h"

#include <QSqlQuery>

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
    return m_figures.deposits;
}

int ShiftTransactionStatsViewModel::expenseAmount() const
{
    return m_figures.withdrawals;
}

void ShiftTransactionStatsViewModel::update()
{
    const QString shift = m_shiftUuid.isEmpty() ? m_env->generalShift.value().uuid : m_shiftUuid;
    if (shift.isEmpty())
        return;
    m_load.start(
        this, ShiftFigures::select(), {shift}, [](QSqlQuery &query) { return ShiftFigures::fromRow(query); },
        [](ShiftTransactionStatsViewModel *self, const ShiftFigures &figures) {
            self->m_figures = figures;
            Q_EMIT self->changed();
        },
        [](ShiftTransactionStatsViewModel *self) { self->update(); });
}
