#pragma once

#include "flows/IFlow.h"

// Writes a volume off a keg without a sale ("Пролив"). Its refusals answer
// the message alone.
class SpillKegFlow : public IFlow
{
public:
    SpillKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work() const;

    QString m_kegUuid;
    double m_quantity = 0;
};
