#include "StatsReturnViewModel.h"

#include <QJsonObject>

namespace {

// The live payments of the shift's live return receipts by kind of payment,
// counted as the sales' payments are.
const QString kSelect = QStringLiteral(
    "SELECT pt.type AS type, '' AS name, '' AS icon, SUM(p.amount) AS total_amount "
    "FROM receipt_payment p"
    " LEFT JOIN payment_type pt ON pt.id = p.payment_type_id"
    " LEFT JOIN receipt r ON r.uuid = p.receipt_uuid AND r.deleted_at IS NULL "
    "WHERE p.deleted_at IS NULL AND r.shift_uuid = ? AND r.type = 'return' "
    "GROUP BY pt.type");

} // namespace

StatsReturnViewModel::StatsReturnViewModel(QObject *parent)
    : StatsCategoryModel(parent)
{
}

StatsReturnViewModel::~StatsReturnViewModel() = default;

VoidFuture StatsReturnViewModel::update(const QString &shiftUuid)
{
    ZT_SCOPE("update");
    return load(kSelect, shiftUuid, [](const QList<StatsLineRow> &rows) {
        int cash = 0;
        int cashless = 0;
        for (const StatsLineRow &row : rows) {
            // Exactly "cash", as on the payments' headings.
            if (row.type == QLatin1String("cash"))
                cash += row.total;
            else
                cashless += row.total;
        }
        QJsonArray lines;
        const auto part = [&lines](const QString &name, int total) {
            if (total != 0)
                lines.append(QJsonObject{{QStringLiteral("name"), name},
                                         {QStringLiteral("src"), QString()},
                                         {QStringLiteral("total"), total}});
        };
        part(tr("Наличные"), cash);
        part(tr("Безналичные"), cashless);
        // Shown with 0,00 too, as the deposits and withdrawals are.
        QList<PaymentCategory> categories;
        createCategory(categories, tr("Возвраты"), cash + cashless, lines);
        return categories;
    });
}
