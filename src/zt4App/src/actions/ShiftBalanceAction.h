#pragma once

#include "IAction.h"

#include <atomic>

class ShiftPage;

// Opens or closes the general shift: the right, then the cash balance dialog,
// then the shift flow with the counted cash. A refused amount or a failed
// flow keeps the dialog waiting; its cancel ends the action.
class ShiftBalanceAction : public IAction
{
    Q_OBJECT
public:
    enum class Kind { Open, Close };

    ShiftBalanceAction(Kind kind, AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
                       QObject *root);

    VoidFuture run() override;

protected:
    // The dialog's accept: checks the amounts and dispatches the flow.
    void acceptBalance();
    void rejectDialog();

private:
    void succeeded(const FlowResult &result);
    // The close's warning of the registers other terminals drive, set on the dialog once read.
    void warnOfOtherTerminals();

    Kind m_kind;
    Completion m_done;
    ShiftPage *m_shiftPage = nullptr;
    QObject *m_page = nullptr;
    QObject *m_cashDialog = nullptr;
    QObject *m_personalShifts = nullptr;
    // Set while the dialog this action opened waits for the user (not while the flow runs).
    std::atomic_bool m_waiting{false};
};
