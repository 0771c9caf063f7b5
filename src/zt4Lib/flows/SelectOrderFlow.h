#pragma once

#include "IFlow.h"

// Makes the order of a uuid the current one, whatever its state.
class SelectOrderFlow : public IFlow
{
public:
    SelectOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    QString m_uuid;
};
