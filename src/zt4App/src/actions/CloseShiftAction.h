#pragma once

#include "ShiftBalanceAction.h"

// "close_shift": closes the general shift with the counted cash.
class CloseShiftAction : public ShiftBalanceAction
{
    Q_OBJECT
public:
    CloseShiftAction(AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
                     QObject *root);

private Q_SLOTS:
    void closeShift() { acceptBalance(); }
    void rejectDialog() { ShiftBalanceAction::rejectDialog(); }
};
