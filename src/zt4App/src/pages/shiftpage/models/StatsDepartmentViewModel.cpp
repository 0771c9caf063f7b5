#include "StatsDepartmentViewModel.h"

#include <QJsonObject>

namespace {

// Paid sale receipts only: returns are neither counted nor subtracted here.
const QString kSelect = QStringLiteral(
    "SELECT d.name AS name, SUM(ri.total) AS total_amount "
    "FROM receipt r"
    " LEFT JOIN receipt_item ri ON ri.receipt_uuid = r.uuid AND ri.deleted_at IS NULL"
    " LEFT JOIN menu m ON m.id = ri.menu_id"
    " LEFT JOIN department d ON d.id = m.department_id "
    "WHERE r.shift_uuid = ? AND r.deleted_at IS NULL AND r.type IS NOT 'return' AND r.is_paid = 1"
    " AND d.id IS NOT NULL "
    "GROUP BY d.id "
    "ORDER BY d.id");

} // namespace

StatsDepartmentViewModel::StatsDepartmentViewModel(QObject *parent)
    : StatsCategoryModel(parent)
{
}

StatsDepartmentViewModel::~StatsDepartmentViewModel() = default;

VoidFuture StatsDepartmentViewModel::update(const QString &shiftUuid)
{
    ZT_SCOPE("update");
    return load(kSelect, shiftUuid, [](const QList<StatsLineRow> &rows) {
        QList<PaymentCategory> categories;
        QJsonArray lines;
        int sum = 0;
        for (const StatsLineRow &row : rows) {
            if (row.total == 0)
                continue;
            sum += row.total;
            lines.append(QJsonObject{{QStringLiteral("name"), row.name},
                                     {QStringLiteral("src"), QString()},
                                     {QStringLiteral("total"), row.total}});
        }
        if (!lines.isEmpty())
            createCategory(categories, tr("В заведении"), sum, lines);
        return categories;
    });
}
