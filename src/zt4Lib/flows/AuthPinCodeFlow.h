#pragma once

#include "IFlow.h"

// Signs a person in by PIN: makes them the current user and takes up the
// general shift (when none is held) and their personal shift under it.
class AuthPinCodeFlow : public IFlow
{
public:
    AuthPinCodeFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    QString code;
};
