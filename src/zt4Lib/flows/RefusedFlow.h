#pragma once

#include "IFlow.h"

// The answer to a flow whose right the current user neither holds nor had
// approved: nothing runs, nothing is written.
class RefusedFlow : public IFlow
{
public:
    RefusedFlow(AppEnv *env, const AppServices &services, const QJsonObject &args, const QString &description);
    QFuture<FlowResult> run() override;

private:
    QString m_description;
};
