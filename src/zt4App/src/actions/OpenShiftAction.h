#pragma once

#include "ShiftBalanceAction.h"

// "open_shift": opens the general shift with the counted cash.
class OpenShiftAction : public ShiftBalanceAction
{
    Q_OBJECT
public:
    OpenShiftAction(AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
                    QObject *root);

private Q_SLOTS:
    void openShift() { acceptBalance(); }
    void rejectDialog() { ShiftBalanceAction::rejectDialog(); }
};
