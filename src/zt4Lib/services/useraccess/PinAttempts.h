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

    using Clock = std::function<QDateTime()>;

    PinAttempts();

    void setClock(Clock clock) { m_clock = std::move(clock); }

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
        qint64 lockedUntil = 0;
    };
    // The stored count joined with what this process could not store.
    State load() const;
    // False when the settings did not take it.
    bool store(const State &state);
    void logUnstored(const QString &where) const;

    Clock m_clock;
    // The last state this process counted, stored or not.
    State m_held;
    bool m_stored = true;
};
