#pragma once

#include "core/IService.h"
#include "records/Shift.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class AppEnv;

namespace Kkt {
class AbstractService;
}

// The point's general shift closed elsewhere: that terminal's Z ran on its own
// registers only, so the registers of this terminal that still hold their
// fiscal shift must close it. A Z is a fiscal document that cannot be undone,
// and a peer's row, its sender proven, is still only that terminal's word on a
// shift the back office has not carried closed, so a close heard from a peer
// runs no Z by itself: the cashier is named the
// registers still open and closes them on their word (the right to close the
// shift), or the Z runs once the back office's exchange carries the closed
// shift. A register that cannot close is named, for its Z to be run by hand.
//
// What was followed is kept in point.db (config "shift-close-follow": the
// shift, whether its close was confirmed, whether every register is closed),
// so a terminal killed while it follows, or switched off over the close, takes
// it up at its next start: resume() looks at the point's latest general shift
// and, once the registers' rows are read, asks the registers their shift (a Z
// cut short runs again). Only the latest general shift is ever followed, and
// only while no general shift is open. Lives on the GUI thread; the registers
// and the mark are read and written from the pool.
class ShiftCloseFollower : public IService
{
    Q_OBJECT
public:
    ShiftCloseFollower(AppEnv *env, Kkt::AbstractService *kkt, QObject *parent = nullptr);

    // The key of the mark in the config table.
    static const QString kMarkKey;
    // The terminal closed the shift with its own registers: nothing is left to
    // follow. On the pool, on the calling thread's connection.
    static void closedHere(const QString &shiftUuid);
    // A register another terminal drives, as the close's warning names it.
    struct OtherRegister
    {
        QString name;
        QString legalEntity;
        int terminalUserId = 0;
    };
    // The registers another terminal of the point drives (a live row of another
    // terminal user): a close here runs no Z on them, and their terminal runs it
    // only once it follows the close, which this terminal never hears. For the
    // close's confirmation to warn of; on the pool.
    static QList<OtherRegister> registersOfOtherTerminals(int terminalUserId);
    // The warning naming each by its legal entity and the terminal that drives it: demo registers
    // of one legal entity share a name on every terminal. terminalName gives the name heard of a
    // terminal user id, empty when none was (the terminal is then named by its id). Empty for none.
    static QString otherTerminalsWarning(const QList<OtherRegister> &registers,
                                         const std::function<QString(int)> &terminalName);
    // Nothing under way or waiting to be followed, the start's look included (a question
    // left to the cashier counts as followed).
    bool idle() const { return m_resuming == 0 && !m_following && !m_nextPending; }

public Q_SLOTS:
    void run() override {}
    void stop() override {}
    // A peer's close: the environment's general shift was just held closed by it.
    void heardClose();
    // The back office's exchange carried the general shift closed.
    void closeCarried(const Shift &closed);
    // At start, once the registers are loaded: a close left unfollowed is taken up.
    void resume();

private:
    // Asks the registers, then closes them when the close is confirmed, else asks the cashier.
    // One at a time: a close carried while the start's look is under way is followed after it,
    // so the two never read the mark before the other wrote it.
    void follow(const Shift &closed, bool confirmed);
    void lookAtRegisters(const Shift &closed, bool confirmed);
    void followed();
    void ask(const Shift &closed, const QStringList &open);
    // The close's question, when one is on screen, lost its cause: it is withdrawn.
    void withdraw(const QString &shiftUuid);
    void closeRegisters(const Shift &closed);

    AppEnv *m_env;
    Kkt::AbstractService *m_kkt;
    // The shift whose question the cashier has not answered yet: asked once at a time.
    QString m_asking;
    QString m_askedTitle;
    QString m_askedText;
    // A follow under way, to the end of its Z if it runs one, and what came meanwhile or before
    // the registers were read (the latest shift, confirmed if any was): a second Z waits for the
    // first's end and sees it.
    bool m_following = false;
    bool m_nextPending = false;
    Shift m_next;
    bool m_nextConfirmed = false;
    // Starts' looks at the latest general shift not yet handed to follow().
    int m_resuming = 0;
};
