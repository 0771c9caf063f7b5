#pragma once

#include "IFlow.h"
#include "PaymentCommand/PaymentCommandRunner.h"
#include "PaymentCommand/PaymentScope.h"

#include <memory>

class ContactWatch;
class RestoredCopy;
class IFiscalKktService;

// "create_payment_flow": pays the current order, or one receipt of it, with
// the payments entered on the payment page, as a queue of undoable payment
// commands. The receipts it pays are fixed before the first command runs:
// the order's live sale receipts that have no fiscal document and were not
// printed, or the one receipt named, which must be such a receipt. In a
// general shift opened without fiscalisation the sale is printed as a
// non-fiscal receipt.
//
// Out of touch with the point's other writers, the cashier is asked first: the
// order may have been changed or paid elsewhere; "no" pays nothing.
//
// Paying again finishes a sale cut short: card operations left without the
// terminal's answer are put to the cashier first, register tasks left without
// the register's answer are settled from the register; charges that stand count
// as paid and are never charged again; receipts whose fiscal document exists
// only get their flags and queueing, and the order is closed.
class CreatePaymentFlow : public IFlow
{
public:
    CreatePaymentFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

    // The queued commands' names, in order.
    QStringList commandNames() const { return m_runner.names(); }

    // The text of a refusal when nothing of the order is left to pay.
    static QString nothingToPayText();

private:
    QFuture<FlowResult> prepare();
    // Card operations and register tasks a sale cut short left unanswered, then the receipts fixed.
    QFuture<FlowResult> settleCutShort();
    FlowResult fixReceipts();

    IFiscalKktService *m_fiscal;
    ContactWatch *m_contactWatch;
    RestoredCopy *m_restoredCopy;
    std::shared_ptr<PaymentScope> m_scope = std::make_shared<PaymentScope>();
    PaymentCommandRunner m_runner;
};
