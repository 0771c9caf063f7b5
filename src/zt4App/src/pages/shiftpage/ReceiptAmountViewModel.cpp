#include "ReceiptAmountViewModel.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

namespace {

// Each receipt joins its sale lines or its return lines, never both, so no
// line counts twice and a receipt without lines still counts as a receipt.
const QString kSelect = QStringLiteral(
    "SELECT COUNT(DISTINCT r.uuid) AS count,"
    " COUNT(DISTINCT r.order_uuid) AS order_count,"
    " COALESCE(SUM(CASE WHEN r.is_paid = 1 THEN sale.total END), 0) AS total_amount,"
    " COALESCE(SUM(ret.total), 0) AS total_return_amount "
    "FROM receipt r"
    " LEFT JOIN receipt_item sale ON sale.receipt_uuid = r.uuid AND sale.deleted_at IS NULL"
    "  AND r.type IS NOT 'return'"
    " LEFT JOIN receipt_item ret ON ret.receipt_uuid = r.uuid AND ret.deleted_at IS NULL AND r.type = 'return' "
    "WHERE r.shift_uuid = ? AND r.deleted_at IS NULL");

} // namespace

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
    return m_totals.loaded ? m_totals.totalAmount - m_totals.totalReturnAmount : 0;
}

int ReceiptAmountViewModel::count() const
{
    return m_totals.loaded ? m_totals.count : 0;
}

int ReceiptAmountViewModel::orderCount() const
{
    return m_totals.loaded ? m_totals.orderCount : 0;
}

void ReceiptAmountViewModel::update()
{
    const QString shift = m_shiftUuid.isEmpty() ? m_env->generalShift.value().uuid : m_shiftUuid;
    if (shift.isEmpty())
        return;
    m_load.start(
        this, kSelect, {shift},
        [](QSqlQuery &query) {
            Totals totals;
            if (query.next()) {
                totals.count = query.value(QStringLiteral("count")).toInt();
                totals.orderCount = query.value(QStringLiteral("order_count")).toInt();
                totals.totalAmount = query.value(QStringLiteral("total_amount")).toInt();
                totals.totalReturnAmount = query.value(QStringLiteral("total_return_amount")).toInt();
                totals.loaded = true;
            }
            return totals;
        },
        [](ReceiptAmountViewModel *self, const Totals &totals) {
            self->m_totals = totals;
            Q_EMIT self->changed();
        },
        [](ReceiptAmountViewModel *self) { self->update(); });
}
