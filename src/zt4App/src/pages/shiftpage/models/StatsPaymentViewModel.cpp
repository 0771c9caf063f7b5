#include "StatsPaymentViewModel.h"

#include "queries/ShiftFigures.h"

#include <QJsonObject>

namespace {

// The payments the shift's figures count, by payment type; a payment without
// its payment type groups under empty texts.
const QString kPaymentsByType = QStringLiteral(
    "SELECT pt.type AS type, pt.name AS name, pt.icon AS icon, SUM(p.amount) AS total_amount %1"
    "GROUP BY pt.type, pt.name, pt.icon "
    "ORDER BY MIN(pt.id)").arg(ShiftFigures::payments(QStringLiteral("?"), false));

} // namespace

StatsPaymentViewModel::StatsPaymentViewModel(QObject *parent)
    : StatsCategoryModel(parent)
{
}

StatsPaymentViewModel::~StatsPaymentViewModel() = default;

VoidFuture StatsPaymentViewModel::update(const QString &shiftUuid)
{
    ZT_SCOPE("update");
    return load(kPaymentsByType, shiftUuid, [](const QList<StatsLineRow> &rows) {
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
