#include "NotReturnReceiptViewModel.h"

#include "core/Logger.h"

namespace {

// The spent bonuses are added back in the same statement, so the rows come
// whole from the thread that ran it.
const QString kNotReturnReceiptSelect = QStringLiteral(
    "SELECT r.id AS id, r.uuid AS uuid, le.name AS name, r.taxation AS taxation, r.total_amount AS total_amount,"
    " (SELECT SUM(b.expense_bonus) FROM receipt_item b"
    "   WHERE b.receipt_uuid = r.uuid AND b.deleted_at IS NULL) AS expense_bonus "
    "FROM receipt r"
    " LEFT JOIN legal_entity le ON le.id = r.legal_entity_id "
    "WHERE r.type = 'full' AND r.order_uuid = ? AND r.is_paid = 1 AND r.deleted_at IS NULL"
    " AND EXISTS (SELECT 1 FROM receipt_item ri"
    "   WHERE ri.receipt_uuid = r.uuid AND ri.deleted_at IS NULL"
    "   AND NOT EXISTS (SELECT 1 FROM receipt_item ri2"
    "     WHERE ri2.return_uuid = ri.uuid AND ri2.deleted_at IS NULL)) "
    "ORDER BY r.created_at, r.id");

} // namespace

NotReturnReceiptViewModel::NotReturnReceiptViewModel(QObject *parent)
{
    setParent(parent);
}

QVariant NotReturnReceiptViewModel::data(const QModelIndex &index, int role) const
{
    if (!inRange(index))
        return {};
    const NotReturnReceipt &row = rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case UuidRole:
        return row.uuid;
    case NameRole:
        return row.name;
    case TaxationRole:
        return row.taxation;
    case CheckedRole:
        return row.checked;
    default:
        return {};
    }
}

bool NotReturnReceiptViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!inRange(index))
        return false;
    if (role != CheckedRole || !value.toBool() || rows.at(index.row()).checked)
        return true;
    const QString chosen = rows.at(index.row()).uuid;
    for (NotReturnReceipt &row : rows)
        row.checked = row.uuid == chosen;
    Q_EMIT dataChanged(this->index(0), this->index(int(rows.size()) - 1), {});
    return true;
}

QHash<int, QByteArray> NotReturnReceiptViewModel::roleNames() const
{
    return {{IdRole, "idRole"},
            {UuidRole, "uuidRole"},
            {NameRole, "nameRole"},
            {TaxationRole, "taxationRole"},
            {CheckedRole, "checkedRole"}};
}

QModelIndex NotReturnReceiptViewModel::indexOf(const QString &uuid) const
{
    ZT_SCOPE("indexOf");
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).uuid == uuid)
            return index(row);
    }
    return {};
}

VoidFuture NotReturnReceiptViewModel::filterByOrderUuid(const QString &uuid)
{
    if (uuid.isEmpty())
        return QtFuture::makeReadyFuture();
    return loadNewest(kNotReturnReceiptSelect, {uuid}, [](const QList<NotReturnReceipt> &fresh) { return fresh; },
                      std::source_location::current());
}

int NotReturnReceiptViewModel::totalByUuid(const QString &uuid) const
{
    for (const NotReturnReceipt &row : rows) {
        if (row.uuid == uuid)
            return row.total;
    }
    return 0;
}
