#pragma once

#include "IFlow.h"

// Signs the current user out; the shifts and the order stay as they are.
class LogoutUserFlow : public IFlow
{
public:
    LogoutUserFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;
};
