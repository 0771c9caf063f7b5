#pragma once

#include "IFlow.h"
#include "PaymentCommand/PaymentCommandRunner.h"
#include "PaymentCommand/ReturnPaymentCommand/ReturnScope.h"

#include <memory>

// "return_payment": returns the ticked lines of a paid sale receipt as a
// queue of undoable return commands: the return receipt, card refunds when
// the sale was paid through a terminal, the fiscal return (or a non-fiscal
// return document when the sale was not fiscalised) and the return's sync.
// A failing command is undone too, then the ones before it; a failure after
// the return document undoes nothing. Returning the receipt again finishes a
// return of it that was cut short, never refunding or registering twice.
// With "paid_twice" it gives back, instead of ticked lines, the payments this
// terminal took of a bill another terminal was paid too, while they are due back.
class CreateReturnPaymentFlow : public IFlow
{
public:
    CreateReturnPaymentFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

    // Checks the receipt and builds the queue; a non-empty answer refuses the
    // return before anything is written. Waits for its queries: pool work only.
    FlowResult buildQueue();
    // The queued commands' names, in order, while they have not run.
    QStringList commandNames() const { return m_runner.names(); }

    static QString notPaidSaleText();
    static QString pendingReturnText();
    static QString nothingDueHereText();

private:
    // Card operations a return cut short are put to the cashier, then the queue is built.
    QFuture<FlowResult> settleCutShort();
    QString baseOf(const Receipt &returnReceipt) const;
    bool haveAcquiring(const QList<int> &paymentTypeIds) const;
    bool isFiskal(const Receipt &receipt) const;

    AppServices m_services;
    QString m_receiptUuid;
    std::shared_ptr<ReturnScope> m_scope = std::make_shared<ReturnScope>();
    PaymentCommandRunner m_runner;
    bool m_built = false;
};
