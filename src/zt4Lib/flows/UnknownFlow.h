#pragma once

#include "IFlow.h"

// The answer to a name that is not in the flow table.
class UnknownFlow : public IFlow
{
public:
    UnknownFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;
};
