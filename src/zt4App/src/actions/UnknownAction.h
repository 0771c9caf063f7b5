#pragma once

#include "IAction.h"

// The answer to a name no action has: says so and ends.
class UnknownAction : public IAction
{
    Q_OBJECT
public:
    UnknownAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                  const PageServices &services, QObject *root);

    VoidFuture run() override;
};
