#include "ReceiptViewModel.h"

#include "env/AppEnv.h"
#include "records/Receipt.h"

namespace {

// Sale receipts of one order with their live items' total; a receipt without
// live items still shows, with 0. The legal entity's name is read by a scalar
// subquery (the live row first), so that two rows of one id never double a
// total.
const QString kSelectReceipts = QStringLiteral(
    "SELECT r.uuid, r.order_uuid, r.taxation, r.is_paid, "
    "(SELECT le.name FROM legal_entity le WHERE le.id = r.legal_entity_id "
    "ORDER BY le.deleted_at IS NOT NULL LIMIT 1) AS name, "
    "IFNULL(SUM(ri.total), 0) AS total_receipt "
    "FROM receipt r "
    "LEFT JOIN receipt_item ri ON ri.receipt_uuid = r.uuid AND ri.deleted_at IS NULL "
    "WHERE r.deleted_at IS NULL AND r.type = ? AND r.order_uuid = ? "
    "GROUP BY r.uuid "
    "ORDER BY total_receipt DESC");

} // namespace

ReceiptViewModel::ReceiptViewModel(const AppEnv *env)
    : m_env(env)
{
    // Every change of the current order reloads, a new comment included.
    connect(&m_env->order, &PrivateEnvVariable::changed, this, &ReceiptViewModel::update);
    connect(&m_env->receiptModel, &ReceiptModel::modelReset, this, &ReceiptViewModel::update);
    // The totals are the lines': a line written here or received from another terminal changes them.
    connect(&m_env->receiptItemModel, &ReceiptItemModel::modelReset, this, &ReceiptViewModel::update);
}

ReceiptViewModel::~ReceiptViewModel() = default;

QVariant ReceiptViewModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= rows.size())
        return {};
    const ReceiptRow &receipt = rows.at(row);
    switch (role) {
    case UuidRole:
        return receipt.uuid;
    case OrderUuidRole:
        return receipt.order_uuid;
    case TaxationRole:
        return receipt.taxation;
    case IsPaidRole:
        return receipt.is_paid;
    case NameRole:
        return receipt.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReceiptViewModel::roleNames() const
{
    return {
        {UuidRole, QByteArrayLiteral("uuidRole")},
        {OrderUuidRole, QByteArrayLiteral("orderUuidRole")},
        {TaxationRole, QByteArrayLiteral("taxationRole")},
        {IsPaidRole, QByteArrayLiteral("isPaidRole")},
        {NameRole, QByteArrayLiteral("nameRole")},
    };
}

int ReceiptViewModel::totalByReceiptUuid(const QString &uuid) const
{
    if (uuid.isEmpty())
        return 0;
    for (const ReceiptRow &receipt : rows) {
        if (receipt.uuid == uuid)
            return receipt.total_receipt;
    }
    return 0;
}

void ReceiptViewModel::templateUpdate()
{
    const QString orderUuid = m_env->order.value().uuid;
    if (orderUuid.isEmpty())
        return;
    reload(kSelectReceipts, {Receipt::TYPE_FULL, orderUuid}, Apply::RowCount);
}
