#pragma once

#include "IFlow.h"

// Registers a loyalty client or saves changes to one: splits the full name,
// refuses duplicates of another client, stores the row and queues it.
class CreateClientFlow : public IFlow
{
public:
    CreateClientFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;
};
