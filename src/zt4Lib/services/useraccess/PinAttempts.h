#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// Wrong PINs of this terminal over the last hour, the PIN page and the approval
// dialog counted together. Each fifth one within the hour closes the tries for
// 30 s, each further five doubling the wait up to 15 minutes. A right PIN erases
// nothing: wrong ones leave the count only as they age out, so a known PIN
// typed between guesses does not reopen the tries. The times and the end of the
// wait are kept in the settings, read back after each write, so a restart
// clears neither; where they cannot be written the tries stay closed, since a
// count the process alone held would end with it.
//
// The wait follows elapsed time, not the wall clock's jumps: while the process
// runs its end is measured on a monotonic clock, and an end read from the
// settings (a restart, or a clock corrected meanwhile) is taken as no further
// ahead than the wait's own length. A clock set back never keeps the tries
// closed longer than the wait itself; one set forward does not shorten it.
class PinAttempts
{
public:
    static constexpr int attemptsPerLock = 5;
    static constexpr int firstLockSeconds = 30;
    static constexpr int maxLockSeconds = 15 * 60;
    // A lock of the cap is reached within it: 30 s doubled five times add up to under an hour.
    static constexpr int windowSeconds = 60 * 60;
    static inline const QString failuresSettingsKey = QStringLiteral("pin/failed_at");
    static inline const QString lockedUntilSettingsKey = QStringLiteral("pin/locked_until");
    static inline const QString lockSecondsSettingsKey = QStringLiteral("pin/lock_seconds");

    using Clock = std::function<QDateTime()>;
    // Milliseconds from any fixed origin, never going back.
    using Elapsed = std::function<qint64()>;

    PinAttempts();

    // The process's monotonic clock.
    static qint64 elapsedNow();

    // Without an elapsed clock the wall clock handed in measures elapsed time too.
    void setClock(Clock clock, Elapsed elapsed = {});

    // Seconds until tries are taken again; 0 when they are taken now.
    int secondsLeft() const;
    // The text that refuses a try while closed; empty when open.
    QString refusal() const;
    // Asks to check one PIN: the refusal, or empty when it may be checked. Writes
    // the count first, so that a try is never checked where it cannot be counted.
    QString takeTry();
    // A wrong PIN (never the PIN itself is logged); where names the screen.
    void failed(const QString &where);

private:
    struct State
    {
        // Milliseconds since the epoch, oldest first, within the window.
        QList<qint64> failures;
        // Wall time the wait ends, 0 when none; the wait's length in seconds.
        qint64 lockedUntil = 0;
        int lockSeconds = 0;
        // What is left of the wait, by elapsed time.
        qint64 leftMs = 0;
    };
    // The stored count joined with what this process could not store.
    State load() const;
    // False when the settings did not take it.
    bool store(const State &state);
    void logUnstored(const QString &where) const;

    Clock m_clock;
    Elapsed m_elapsed;
    // The stored end the elapsed one below answers for: another stored end is read afresh.
    mutable qint64 m_lockSeen = -1;
    mutable qint64 m_lockEndsElapsed = 0;
    // The last state this process counted, stored or not.
    State m_held;
    bool m_stored = true;
};
