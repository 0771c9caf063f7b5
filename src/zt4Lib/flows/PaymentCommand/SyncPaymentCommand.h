#pragma once

#include "IPaymentCommand.h"

// Queues the outcome of the payment for the back office and the other
// terminals: the order, the receipts, their fiscal records, payments and
// items, and the client when bonuses moved. Writes no business row; down()
// leaves the queue as it is. It also runs when an earlier command failed
// past the point of no return, so a fiscalised receipt always gets queued.
class SyncPaymentCommand : public IPaymentCommand
{
public:
    SyncPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("SyncPaymentCommand"); }
    bool runsAfterFailure() const override { return true; }

private:
    // All the changes in one transaction: queued together or not at all.
    void queue();

    QString m_receiptUuid;
};
