#pragma once

#include "flows/IFlow.h"

// Takes a keg off its tap, journalling the tap it stood on.
class DetachKegFlow : public IFlow
{
public:
    DetachKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work() const;

    QString m_kegUuid;
};
