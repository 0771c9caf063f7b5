#pragma once

#include "IAction.h"
#include "OrderDangerousOperationActionCommon.h"

#include <QString>

// An action that changes an order: it first asks whether the order may be changed.
class IEditOrderAction : public IAction
{
    Q_OBJECT
public:
    IEditOrderAction(const QString &orderUuid, AppCore *core, const AppEnv *env, const PageServices &services,
                     QObject *root);
    ~IEditOrderAction() override;

    // Runs on the pool. Fails with a TextException when the order may not be
    // changed, with OrderDangerousOperationException when the user declined a
    // dangerous edit; a pre-bill is cancelled when its confirmation is accepted.
    VoidFuture checkEditOrder(QString orderUuid);

protected:
    // The right "edit_order" first, then the check of the current order. It ends on
    // the pool: a step that dispatches after it goes back to the GUI thread (GuiSteps::guiContext()).
    VoidFuture rightAndCheck();
    // A flow answer must carry at least `size` elements; a shorter one fails.
    static void requireAnswer(const FlowResult &result, int size);

    OrderDangerousOperationActionCommon confirmation;
    QString orderUuid;
};
