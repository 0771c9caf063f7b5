#pragma once

#include "IEditOrderAction.h"

// The current order's comment, waiter or table from the order panel, passed
// to the parameter flow as the panel sent it.
class ChangeParameterOrderAction : public IEditOrderAction
{
    Q_OBJECT
public:
    ChangeParameterOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                               const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    Completion m_done;
    QJsonObject m_args;
    QObject *m_menuPage = nullptr;
    QObject *m_widget = nullptr;
};
