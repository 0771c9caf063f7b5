#include "ReceiptAmountViewModel.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

ReceiptAmountViewModel::ReceiptAmountViewModel(const AppEnv *env, QObject *parent)
    : QObject(parent), m_env(env)
{
}

ReceiptAmountViewModel::~ReceiptAmountViewModel() = default;

void ReceiptAmountViewModel::filterByShift(const QString &shiftUuid)
{
    if (!shiftUuid.isEmpty())
        m_shiftUuid = shiftUuid;
    update();
}

int ReceiptAmountViewModel::replenishReceiptAmount() const
{
    return m_figures.revenue();
}

int ReceiptAmountViewModel::count() const
{
    return m_figures.receiptCount;
}

int ReceiptAmountViewModel::orderCount() const
{
    return m_figures.openOrders;
}

void ReceiptAmountViewModel::update()
{
    const QString shift = m_shiftUuid.isEmpty() ? m_env->generalShift.value().uuid : m_shiftUuid;
    if (shift.isEmpty())
        return;
    m_load.start(
        this, ShiftFigures::select(), {shift}, [](QSqlQuery &query) { return ShiftFigures::fromRow(query); },
        [](ReceiptAmountViewModel *self, const ShiftFigures &figures) {
            self->m_figures = figures;
            Q_EMIT self->changed();
        },
        [](ReceiptAmountViewModel *self) { self->update(); });
}
