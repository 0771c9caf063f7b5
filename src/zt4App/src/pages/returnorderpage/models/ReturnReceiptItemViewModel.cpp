#include "ReturnReceiptItemViewModel.h"

#include <QJsonObject>

namespace {

// A line is returned by count, in a group of its dish and recipe, unless it
// is weighed, modified, marked (by its payment object or its code) or not
// sold as "simple"; then it is a row of its own. The return gives back by
// count only lines of a "simple" stock item without a code, and one line
// alone otherwise, so a line with no stock item or a code is a row of its
// own too: a group of them would show more than the return gives back.
// The spent bonuses go back into the amounts.
const QString kGroupKey = QStringLiteral(
    "CASE WHEN m.is_bulk OR ri.is_recipe_change OR CAST(kpo.system_code AS INTEGER) IN (31, 33)"
    " OR COALESCE(ri.markcode, '') <> '' OR COALESCE(n.sale_specification, '') <> 'simple'"
    " THEN ri.uuid ELSE 'menu ' || ri.menu_id END");

QString selectOf(bool grouped)
{
    const QString key = grouped ? kGroupKey : QStringLiteral("ri.uuid");
    // A line that a live return line gives back is no longer returnable.
    const QString notReturned = grouped ? QStringLiteral(
                                              " AND NOT EXISTS (SELECT 1 FROM receipt_item ri2"
                                              "   WHERE ri2.return_uuid = ri.uuid AND ri2.deleted_at IS NULL)")
                                        : QString();
    return QStringLiteral(
               "SELECT ri.*, m.name AS name, m.is_bulk AS is_bulk, m.measurement AS measurement,"
               " SUM(ri.quantity) AS group_quantity,"
               " SUM(ri.total) + COALESCE(SUM(ri.expense_bonus), 0) AS total_price,"
               " MIN(ri.created_at) AS first_created_at,"
               " %1 AS group_id "
               "FROM receipt_item ri"
               " LEFT JOIN receipt r ON ri.receipt_uuid = r.uuid"
               " LEFT JOIN menu m ON ri.menu_id = m.id"
               " LEFT JOIN nomenclature n ON m.nomenclature_id = n.id"
               " LEFT JOIN kkt_payment_object kpo ON m.kkt_payment_object_id = kpo.id "
               "WHERE r.uuid = ? AND ri.deleted_at IS NULL AND r.type IS NOT 'return'%2 "
               "GROUP BY group_id, ri.recipe_id "
               "ORDER BY first_created_at, ri.id")
        .arg(key, notReturned);
}

} // namespace

ReturnReceiptItemViewModel::ReturnReceiptItemViewModel(bool grouped, QObject *parent)
    : m_grouped(grouped)
{
    setParent(parent);
}

QVariant ReturnReceiptItemViewModel::data(const QModelIndex &index, int role) const
{
    if (!inRange(index))
        return {};
    const ReturnReceiptItem &row = rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case UuidRole:
        return row.uuid;
    case MenuIdRole:
        return row.menu_id;
    case NameRole:
        return row.name;
    case ReceiptUuidRole:
        return row.receipt_uuid;
    case QuantityRole:
        return row.quantity;
    case BaseQuantityRole:
        return row.base_quantity;
    case IsCheckRole:
        return row.checked;
    case TotalRole:
        return row.total;
    case PriceRole:
        return row.price;
    case TotalItemsRole:
        return row.total_items;
    case MeasurementRole:
        return row.measurement;
    case IsBulkRole:
        return row.is_bulk;
    case IsWriteoffRole:
        return row.is_writeoff;
    case IsReturnRole:
        return row.is_return;
    default:
        return {};
    }
}

bool ReturnReceiptItemViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!inRange(index))
        return false;
    ReturnReceiptItem &row = rows[index.row()];
    switch (role) {
    case QuantityRole: {
        const double quantity = value.toDouble();
        if (quantity < 0 || quantity > row.base_quantity)
            return true;
        row.quantity = quantity;
        row.checked = quantity != 0;
        announceAll();
        return true;
    }
    case IsCheckRole: {
        const bool checked = value.toBool();
        if (checked == row.checked)
            return true;
        row.checked = checked;
        row.quantity = checked ? row.base_quantity : 0.0;
        announceAll();
        return true;
    }
    case IsWriteoffRole:
        row.is_writeoff = value.toBool();
        return true;
    case IsReturnRole:
        row.is_return = value.toBool();
        return true;
    default:
        return true;
    }
}

QHash<int, QByteArray> ReturnReceiptItemViewModel::roleNames() const
{
    return {{IdRole, "idRole"},
            {UuidRole, "uuid"},
            {MenuIdRole, "menuId"},
            {NameRole, "name"},
            {ReceiptUuidRole, "receiptUuid"},
            {QuantityRole, "quantity"},
            {BaseQuantityRole, "baseQuantity"},
            {IsCheckRole, "isCheck"},
            {TotalRole, "total"},
            {PriceRole, "price"},
            {TotalItemsRole, "totalItems"},
            {MeasurementRole, "measurement"},
            {IsBulkRole, "isBulk"},
            {IsWriteoffRole, "isWriteoff"},
            {IsReturnRole, "isReturn"}};
}

int ReturnReceiptItemViewModel::totalAmount() const
{
    int amount = 0;
    for (const ReturnReceiptItem &row : rows)
        amount += row.amount();
    return amount;
}

bool ReturnReceiptItemViewModel::isFullChecked() const
{
    for (const ReturnReceiptItem &row : rows) {
        if (!row.checked)
            return false;
    }
    return true;
}

VoidFuture ReturnReceiptItemViewModel::filterByReceiptUuid(const QString &uuid)
{
    if (uuid.isEmpty())
        return QtFuture::makeReadyFuture();
    return loadNewest(selectOf(m_grouped), {uuid}, [](const QList<ReturnReceiptItem> &fresh) { return fresh; },
                      std::source_location::current());
}

QJsonArray ReturnReceiptItemViewModel::toJson() const
{
    QJsonArray items;
    for (const ReturnReceiptItem &row : rows) {
        if (!row.checked)
            continue;
        // The flow and the back office read "is_writeoff" as the switch's opposite.
        items.append(QJsonObject{{QStringLiteral("uuid"), row.uuid},
                                 {QStringLiteral("recipe_id"), row.recipe_id},
                                 {QStringLiteral("menu_id"), row.menu_id},
                                 {QStringLiteral("is_bulk"), row.is_bulk},
                                 {QStringLiteral("qty"), row.quantity},
                                 {QStringLiteral("is_writeoff"), !row.is_writeoff}});
    }
    return items;
}

void ReturnReceiptItemViewModel::fullChecked(bool status)
{
    for (ReturnReceiptItem &row : rows) {
        if (status) {
            // Whatever unchecked it, a checked row returns its whole quantity, weighed or not.
            if (!row.checked && row.quantity == 0)
                row.quantity = row.base_quantity;
        } else if (!row.is_bulk && row.checked) {
            row.quantity = 0;
        }
        row.checked = status;
    }
    announceAll();
}

void ReturnReceiptItemViewModel::announceAll()
{
    // An empty list has nothing to announce: its amounts are 0 and it counts as fully checked.
    if (!rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(rows.size()) - 1), {});
}
