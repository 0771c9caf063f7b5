#include "StatsReturnViewModel.h"

#include "queries/ShiftFigures.h"

#include <QJsonObject>

namespace {

// The payments the returns gave back, by kind, as the shift's figures count them.
const QString kReturnsByKind = QStringLiteral(
    "SELECT pt.type AS type, '' AS name, '' AS icon, SUM(p.amount) AS total_amount %1"
    "GROUP BY pt.type").arg(ShiftFigures::payments(QStringLiteral("?"), true));

} // namespace

StatsReturnViewModel::StatsReturnViewModel(QObject *parent)
    : StatsCategoryModel(parent)
{
}

StatsReturnViewModel::~StatsReturnViewModel() = default;

VoidFuture StatsReturnViewModel::update(const QString &shiftUuid)
{
    ZT_SCOPE("update");
    return load(kReturnsByKind, shiftUuid, [](const QList<StatsLineRow> &rows) {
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
