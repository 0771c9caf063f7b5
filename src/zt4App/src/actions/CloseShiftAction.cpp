#include "CloseShiftAction.h"

CloseShiftAction::CloseShiftAction(AppCore *core, const AppEnv *env, const Pages &pages,
                                   const PageServices &services, QObject *root)
    : ShiftBalanceAction(Kind::Close, core, env, pages, services, root)
{
    if (QObject *dialog = findItem(root, QStringLiteral("shiftpage.cashBalanceDialog"))) {
        connect(dialog, SIGNAL(acceptClicked()), this, SLOT(closeShift()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(rejectDialog()));
    }
}
