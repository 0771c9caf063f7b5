#pragma once

#include "IFlow.h"

// Clears an order's printed pre-bill, so that it may be edited and its
// pre-bill printed again.
class CancelPrecheckFlow : public IFlow
{
public:
    CancelPrecheckFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

private:
    QString m_orderUuid;
};
