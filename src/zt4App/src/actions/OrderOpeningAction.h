#pragma once

#include "IAction.h"

// Starts work on an order from the orders or menu page: blocks the page,
// asks the right when there is one, dispatches the flow and, on success,
// gives the page its signal to move on.
class OrderOpeningAction : public IAction
{
    Q_OBJECT
public:
    using IAction::IAction;

protected:
    // `signal` is emitted on the page after success; null for none.
    VoidFuture start(QObject *page, const QString &right, const QString &flow, const QJsonObject &args,
                     const char *signal);

    Completion done;
};
