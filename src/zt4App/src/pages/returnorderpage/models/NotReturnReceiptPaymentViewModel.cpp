#include "NotReturnReceiptPaymentViewModel.h"

namespace {

// The bonus sums of the receipt's live lines come in the same statement, on
// every payment row, and on a row of their own when the receipt has no
// payment. A payment of a receipt without lines, or of a missing payment
// type, is not listed.
const QString kNotReturnReceiptPaymentSelect = QStringLiteral(
    "SELECT p.id AS id, p.uuid AS uuid, p.receipt_uuid AS receipt_uuid, p.payment_type_id AS payment_type_id,"
    " p.amount AS amount, p.name AS name, p.icon AS icon, p.is_fiscal AS is_fiscal, p.type AS type,"
    " b.expense_bonus AS expense_bonus, b.replenishment_bonus AS replenishment_bonus "
    "FROM (SELECT SUM(expense_bonus) AS expense_bonus, SUM(replenishment_bonus) AS replenishment_bonus"
    "   FROM receipt_item WHERE receipt_uuid = ? AND deleted_at IS NULL) b"
    " LEFT JOIN (SELECT rp.id, rp.uuid, rp.receipt_uuid, rp.payment_type_id, rp.amount, rp.created_at,"
    "     pt.name, pt.icon, pt.is_fiscal, pt.type"
    "   FROM receipt_payment rp JOIN payment_type pt ON rp.payment_type_id = pt.id"
    "   WHERE rp.receipt_uuid = ? AND rp.deleted_at IS NULL"
    "   AND EXISTS (SELECT 1 FROM receipt_item ri WHERE ri.receipt_uuid = rp.receipt_uuid)) p ON 1 = 1 "
    "ORDER BY p.created_at, p.id");

} // namespace

NotReturnReceiptPaymentViewModel::NotReturnReceiptPaymentViewModel(QObject *parent)
{
    setParent(parent);
}

QVariant NotReturnReceiptPaymentViewModel::data(const QModelIndex &index, int role) const
{
    if (!inRange(index))
        return {};
    const ReturnReceiptPayment &row = rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case UuidRole:
        return row.uuid;
    case ValueRole:
        return row.value;
    case TypeRole:
        return row.type;
    case TitleRole:
        return row.title;
    case ReceiptUuidRole:
        return row.receipt_uuid;
    case IconRole:
        return row.icon;
    case IsFiscalRole:
        return row.is_fiscal;
    case FiscalStateRole:
        return row.fiscal_state;
    case ReturnRole:
        return row.returned;
    default:
        return {};
    }
}

QHash<int, QByteArray> NotReturnReceiptPaymentViewModel::roleNames() const
{
    return {{IdRole, "id"},
            {UuidRole, "uuid"},
            {ValueRole, "valueRole"},
            {TypeRole, "typeRole"},
            {TitleRole, "titleRole"},
            {ReceiptUuidRole, "receiptUuid"},
            {IconRole, "iconRole"},
            {IsFiscalRole, "isFiscalRole"},
            {FiscalStateRole, "fiscalStateRole"},
            {ReturnRole, "returnRole"}};
}

void NotReturnReceiptPaymentViewModel::showReturn(const ReturnPlan &plan)
{
    if (rows.isEmpty())
        return;
    for (ReturnReceiptPayment &row : rows) {
        if (!row.isPayment()) {
            row.returned = row.takenBack ? plan.earnedBonus : plan.spentBonus;
            continue;
        }
        row.returned = 0;
        for (qsizetype i = 0; i < plan.payments.size() && i < plan.amounts.size(); ++i) {
            if (plan.payments.at(i).uuid == row.uuid)
                row.returned = plan.amounts.at(i);
        }
    }
    Q_EMIT dataChanged(index(0), index(int(rows.size()) - 1), {ReturnRole});
}

VoidFuture NotReturnReceiptPaymentViewModel::filterByReceiptUuid(const QString &uuid)
{
    if (uuid.isEmpty())
        return QtFuture::makeReadyFuture();
    return loadNewest(kNotReturnReceiptPaymentSelect, {uuid, uuid}, &NotReturnReceiptPaymentViewModel::withBonuses,
                      std::source_location::current());
}

QList<ReturnReceiptPayment> NotReturnReceiptPaymentViewModel::withBonuses(const QList<ReturnReceiptPayment> &read)
{
    QList<ReturnReceiptPayment> shown;
    int spent = 0;
    int accrued = 0;
    for (const ReturnReceiptPayment &row : read) {
        if (row.isPayment())
            shown.append(row);
        spent = row.expense_bonus;
        accrued = row.replenishment_bonus;
    }
    if (spent > 0)
        shown.append(ReturnReceiptPayment::bonus(spent, tr("Вернем бонусов"), false));
    if (accrued > 0)
        shown.append(ReturnReceiptPayment::bonus(accrued, tr("Спишем бонусов"), true));
    return shown;
}
