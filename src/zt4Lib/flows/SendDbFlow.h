#pragma once

#include "IFlow.h"

class IPointService;

// The service menu's "send the database": uploads the local database file to
// the back office; answers an empty list, or the failure's two texts.
class SendDbFlow : public IFlow
{
public:
    SendDbFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    IPointService *apiService;
};
