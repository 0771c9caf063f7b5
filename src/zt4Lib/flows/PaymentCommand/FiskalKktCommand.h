#pragma once

#include "IPaymentCommand.h"

#include <QStringList>
#include <atomic>

class IDocsInBoxEgaisService;
class IFiscalKktService;

// Fiscalises the paid receipts on the register of their legal entity, one
// after another, flags them fiscal and printed (and paid and closed under the
// standard schema), then closes the order when nothing of it is left unpaid.
// The first fiscal document is the point of no return. A receipt that already
// has a fiscal record (a payment cut short after the register answered) is
// flagged without a second document. A sale split over several registers
// states the guest's change on one document only. down() takes the flags
// back; nothing on the register is undone.
class FiskalKktCommand : public IPaymentCommand
{
public:
    FiskalKktCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("fiskalKktCommand"); }
    bool passedPointOfNoReturn() const override { return m_passed; }

    // The receipts up() fiscalised, in order.
    QStringList fiscalised() const { return m_fiscalised; }

private:
    // Fiscalises the queue from its front; finishes when it is empty.
    QFuture<void> nextKkt();
    QFuture<void> sendEgais(const Receipt &receipt);
    // The receipt whose document states the change: the first of the queue
    // with a cash payment, else the first. Waits for its queries: pool work only.
    QString changeBearer() const;
    void markFiscal(const Receipt &receipt);
    FlowResult takeBack();

    IFiscalKktService *m_fiscal;
    IDocsInBoxEgaisService *m_egais;
    QString m_receiptUuid;
    QList<Receipt> m_queue;
    QString m_changeOn;
    QStringList m_fiscalised;
    std::atomic<bool> m_passed{false};
};
