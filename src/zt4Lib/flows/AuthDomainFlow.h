#pragma once

#include "IFlow.h"

class IPointService;

// Logs the terminal in to its back-office account: asks for a token once the
// environment holds a domain, otherwise asks for the terminal's registration
// and, when the back office says it is registered already (1003), takes the
// domain and asks for the token.
class AuthDomainFlow : public IFlow
{
public:
    AuthDomainFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

    // The account (the text before any "/") becomes the first label of the
    // back office's host name, so it must be one: letters, digits, hyphens;
    // the support form "<account>/<terminal>" has no empty part.
    static bool isValidAccount(const QString &domain);

private:
    QFuture<FlowResult> tokenPath();
    QFuture<FlowResult> registrationPath();

    IPointService *apiService;
    QString domain;
};
