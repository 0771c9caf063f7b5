#pragma once

#include "IFlow.h"

// Brings the terminal back to a first start before the domain login: stops
// the services, clears the login state, drops and rebuilds the local
// databases and tells the back office this terminal stops synchronising.
class RemoveDbFlow : public IFlow
{
public:
    RemoveDbFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    AppServices services;
};
