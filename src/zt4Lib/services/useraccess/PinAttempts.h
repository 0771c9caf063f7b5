#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Wrong PINs in a row on this terminal, the PIN page and the approval dialog
// counted together. Five in a row close the tries for 30 s, each further five
// double the wait up to 15 minutes; the count and the end of the wait are kept
// in the settings, so a restart clears neither. A right PIN resets both.
class PinAttempts
{
public:
    static constexpr int attemptsPerLock = 5;
    static constexpr int firstLockSeconds = 30;
    static constexpr int maxLockSeconds = 15 * 60;
    static inline const QString failuresSettingsKey = QStringLiteral("pin/failures");
    static inline const QString lockedUntilSettingsKey = QStringLiteral("pin/locked_until");

    using Clock = std::function<QDateTime()>;

    PinAttempts();

    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Seconds until tries are taken again; 0 when they are taken now.
    int secondsLeft() const;
    // The text that refuses a try while closed; empty when open.
    QString refusal() const;
    // A wrong PIN (never the PIN itself is logged); where names the screen.
    void failed(const QString &where);
    void succeeded();

private:
    Clock m_clock;
};
