#pragma once

#include "IAction.h"
#include "PayOrVisibleActionCommon.h"

// An action of the payment page: it owns the page's state refresh.
class IPaymentAction : public IAction
{
    Q_OBJECT
public:
    IPaymentAction(AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services, QObject *root)
        : IAction(core, env, services, root), payOrVisible(core, env, pages, services, root)
    {
    }

protected:
    PayOrVisibleActionCommon payOrVisible;
};
