#include "StatsPaymentViewModel.h"

#include <QJsonObject>

namespace {

// The payments of a deleted receipt drop out with it; those of an unpaid one
// still count. A payment without its payment type groups under empty texts.
const QString kSelect = QStringLiteral(
    "SELECT pt.type AS type, pt.name AS name, pt.icon AS icon, SUM(p.amount) AS total_amount "
    "FROM receipt_payment p"
    " LEFT JOIN payment_type pt ON pt.id = p.payment_type_id"
    " LEFT JOIN receipt r ON r.uuid = p.receipt_uuid AND r.deleted_at IS NULL "
    "WHERE p.deleted_at IS NULL AND r.shift_uuid = ? AND r.type IS NOT 'return' "
    "GROUP BY pt.type, pt.name, pt.icon "
    "ORDER BY MIN(pt.id)");

} // namespace

StatsPaymentViewModel::StatsPaymentViewModel(QObject *parent)
    : StatsCategoryModel(parent)
{
}

StatsPaymentViewModel::~StatsPaymentViewModel() = default;

VoidFuture StatsPaymentViewModel::update(const QString &shiftUuid)
{
    ZT_SCOPE("update");
    return load(kSelect, shiftUuid, [](const QList<StatsLineRow> &rows) {
        QJsonArray cash;
        QJsonArray cashless;
        int cashSum = 0;
        int cashlessSum = 0;
        for (const StatsLineRow &row : rows) {
            if (row.total == 0)
                continue;
            const QJsonObject line{{QStringLiteral("name"), row.name},
                                   {QStringLiteral("src"), row.icon},
                                   {QStringLiteral("total"), row.total}};
            // Exactly "cash": a bonus or a "Cash" type is cashless.
            if (row.type == QLatin1String("cash")) {
                cashSum += row.total;
                cash.append(line);
            } else {
                cashlessSum += row.total;
                cashless.append(line);
            }
        }
        QList<PaymentCategory> categories;
        if (!cash.isEmpty())
            createCategory(categories, tr("Наличные"), cashSum, cash);
        if (!cashless.isEmpty())
            createCategory(categories, tr("Безналичные"), cashlessSum, cashless);
        return categories;
    });
}
