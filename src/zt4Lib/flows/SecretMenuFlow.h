#pragma once

#include "IFlow.h"

class IPointService;

// Applies the service menu's run-time settings: the back-office client's
// scheme and TLS switch (in the environment too), the uploaded log level and
// three interface flags. Only the keys given change anything; nothing is stored.
class SecretMenuFlow : public IFlow
{
public:
    SecretMenuFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    IPointService *apiService;
};
