#pragma once

#include "IEditOrderAction.h"

// Prints the guest bill of the order being edited; the menu page is locked
// meanwhile and given back on every outcome.
class PrintPrecheckAction : public IEditOrderAction
{
    Q_OBJECT
public:
    PrintPrecheckAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                        const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    QObject *m_menuPageItem = nullptr;
    Completion m_done;
};
