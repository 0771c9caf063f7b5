#include "OpenShiftAction.h"

OpenShiftAction::OpenShiftAction(AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
                                 QObject *root)
    : ShiftBalanceAction(Kind::Open, core, env, pages, services, root)
{
    if (QObject *dialog = findItem(root, QStringLiteral("shiftpage.cashBalanceDialog"))) {
        connect(dialog, SIGNAL(acceptClicked()), this, SLOT(openShift()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(rejectDialog()));
    }
}
