#pragma once

#include "ReturnCommand.h"

// Queues this run's return for the back office: the return receipt's fiscal
// record, the receipt, its payments and its lines, once each, then the
// order's client once when a line moved bonuses. Still runs when an earlier
// command failed past the point of no return, so that what was made is told.
// down() undoes nothing.
class ReturnSyncPaymentCommand : public ReturnCommand
{
public:
    ReturnSyncPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("ReturnSyncPaymentCommand"); }
    bool runsAfterFailure() const override { return true; }

private:
    void queue();
};
