#pragma once

#include "IFlow.h"

class IPointService;

// The service menu's ping: how long the back office takes to answer, as
// [false, milliseconds], or the failure's two texts.
class PingClusterFlow : public IFlow
{
public:
    PingClusterFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    IPointService *apiService;
};
