#pragma once

#include "IFlow.h"

// Empties an order: its sale receipts and their items are removed with the
// user's cause, and what was poured from kegs for it goes back to the kegs.
class ClearOrderFlow : public IFlow
{
public:
    ClearOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    QString m_uuid;
    QString m_cause;
};
