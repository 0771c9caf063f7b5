#include "ReceiptPaymentLogic.h"

ReceiptPaymentLogic::ReceiptPaymentLogic(const QString &paymentUuid)
    : m_paymentUuid(paymentUuid)
{
}
