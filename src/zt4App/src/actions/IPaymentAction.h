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
    // Every payment asks the right itself: another user's PIN approves the one
    // payment it was given for, so a second part-payment asks again. Granted
    // runs on the GUI thread, failed gets a refusal there; a declined PIN ends
    // the action with nothing paid.
    void whenPaymentAllowed(const Completion &done, std::function<void()> granted,
                            std::function<void(std::exception_ptr)> failed)
    {
        settleChain<void>(
            askRight(QStringLiteral("payment_order")), [this, granted]() { onGui(this, granted); },
            [this, failed](std::exception_ptr error) { onGui(this, [failed, error]() { failed(error); }); },
            [done]() { done.finish(); });
    }

    PayOrVisibleActionCommon payOrVisible;
};
