#pragma once

#include "IFlow.h"
#include "records/Order.h"

// Prints the current order's pre-bill once and marks the order with it,
// until the pre-bill is cancelled.
class PrintPrecheckFlow : public IFlow
{
public:
    PrintPrecheckFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    ~PrintPrecheckFlow() override;

    QFuture<FlowResult> run() override;

private:
    Order m_order;
    bool m_claimed = false;
};
