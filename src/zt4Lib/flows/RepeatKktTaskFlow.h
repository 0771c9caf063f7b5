#pragma once

#include "IFlow.h"
#include "records/KktTask.h"

#include <memory>

// Sends a journal task's stored body once more, as a custom task, to the
// register it went to; on success the journal row keeps the new answer.
class RepeatKktTaskFlow : public IFlow
{
public:
    RepeatKktTaskFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    QString taskUuid;
    // Written by the register service after run() has returned; shared so it
    // outlives the flow whatever the order of endings.
    std::shared_ptr<KktTask> task;
};
