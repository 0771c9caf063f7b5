#include "PinAttempts.h"

#include "core/Logger.h"

#include <QCoreApplication>
#include <QSettings>

PinAttempts::PinAttempts() : m_clock(&QDateTime::currentDateTimeUtc)
{
}

int PinAttempts::secondsLeft() const
{
    QSettings settings;
    const qint64 until = settings.value(lockedUntilSettingsKey).toLongLong();
    const qint64 now = m_clock().toMSecsSinceEpoch();
    if (until <= now)
        return 0;
    // A wait set by a clock far ahead never exceeds the cap.
    return int(qMin<qint64>((until - now + 999) / 1000, maxLockSeconds));
}

QString PinAttempts::refusal() const
{
    const int left = secondsLeft();
    return left > 0 ? QCoreApplication::translate("PinAttempts", "Слишком много попыток. Повторите через %1 с").arg(left)
                    : QString();
}

void PinAttempts::failed(const QString &where)
{
    QSettings settings;
    const int failures = settings.value(failuresSettingsKey).toInt() + 1;
    settings.setValue(failuresSettingsKey, failures);
    if (failures % attemptsPerLock != 0) {
        ZT_LOG(QStringLiteral("wrong PIN at %1: %2 in a row").arg(where).arg(failures), "PinAttempts::failed",
               Logger::Warning);
        return;
    }
    const int doublings = qMin(failures / attemptsPerLock - 1, 10);
    const qint64 seconds = qMin<qint64>(qint64(firstLockSeconds) << doublings, maxLockSeconds);
    const QDateTime until = m_clock().addSecs(seconds);
    settings.setValue(lockedUntilSettingsKey, until.toMSecsSinceEpoch());
    ZT_LOG(QStringLiteral("wrong PIN at %1: %2 in a row, tries closed for %3 s").arg(where).arg(failures).arg(seconds),
           "PinAttempts::failed", Logger::Warning);
}

void PinAttempts::succeeded()
{
    QSettings settings;
    if (!settings.contains(failuresSettingsKey) && !settings.contains(lockedUntilSettingsKey))
        return;
    settings.remove(failuresSettingsKey);
    settings.remove(lockedUntilSettingsKey);
}
