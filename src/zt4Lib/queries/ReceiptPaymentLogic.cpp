#include "ReceiptPaymentLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kPayment = QStringLiteral("SELECT * FROM receipt_payment WHERE uuid = ?");
const QString kByReceipt =
    QStringLiteral("SELECT * FROM receipt_payment WHERE deleted_at IS NULL AND receipt_uuid = ?");
const QString kLivePayments = QStringLiteral("SELECT rp.* FROM receipt_payment rp WHERE rp.deleted_at IS NULL");

} // namespace

ReceiptPaymentLogic::ReceiptPaymentLogic(const QString &paymentUuid)
    : m_paymentUuid(paymentUuid)
{
}

QFuture<ReceiptPayment> ReceiptPaymentLogic::receiptPayment() const
{
    return firstRecord<ReceiptPayment>(kPayment, {m_paymentUuid});
}

QFuture<QList<ReceiptPayment>> ReceiptPaymentLogic::byReceipt(QString receiptUuid) const
{
    return recordList<ReceiptPayment>(kByReceipt, {receiptUuid});
}

QFuture<QList<ReceiptPayment>> ReceiptPaymentLogic::receiptPayments() const
{
    return recordList<ReceiptPayment>(kLivePayments, {});
}
