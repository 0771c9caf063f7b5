#include "PinAttempts.h"

#include "core/Logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace {

// The count of the version before the window, in a row; it has no times to age out.
const QString kCountInARowKey = QStringLiteral("pin/failures");

// The terminal's settings file opened by its name: its status then tells a file that
// cannot be read or written, and nothing else (one opened without an organisation
// reports an access error from the start).
std::unique_ptr<QSettings> settingsFile()
{
    return std::make_unique<QSettings>(QSettings().fileName(), QSettings::NativeFormat);
}

} // namespace

qint64 PinAttempts::elapsedNow()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

PinAttempts::PinAttempts() : m_clock(&QDateTime::currentDateTimeUtc), m_elapsed(&PinAttempts::elapsedNow)
{
}

void PinAttempts::setClock(Clock clock, Elapsed elapsed)
{
    if (!elapsed)
        elapsed = [clock]() { return clock().toMSecsSinceEpoch(); };
    m_clock = std::move(clock);
    m_elapsed = std::move(elapsed);
    // Measured on another clock from here on: the stored end is read afresh.
    m_lockSeen = -1;
}

PinAttempts::State PinAttempts::load() const
{
    const qint64 now = m_clock().toMSecsSinceEpoch();
    const qint64 since = now - qint64(windowSeconds) * 1000;
    const auto settings = settingsFile();
    State state;
    QList<qint64> all;
    for (const QString &text : settings->value(failuresSettingsKey).toStringList()) {
        bool ok = false;
        const qint64 at = text.toLongLong(&ok);
        if (ok)
            all.append(at);
    }
    // Once a write failed, what this process counted stays with it: it holds the stored ones too.
    if (!m_stored && m_held.failures.size() >= all.size())
        all = m_held.failures;
    std::sort(all.begin(), all.end());
    for (qint64 at : std::as_const(all)) {
        // One counted ahead of the clock (a clock set back) ages from now.
        if (at > since)
            state.failures.append(qMin(at, now));
    }
    qint64 until = settings->value(lockedUntilSettingsKey).toLongLong();
    int seconds = settings->value(lockSecondsSettingsKey, maxLockSeconds).toInt();
    if (!m_stored && m_held.lockedUntil > until) {
        until = m_held.lockedUntil;
        seconds = m_held.lockSeconds;
    }
    seconds = qBound(0, seconds, maxLockSeconds);
    const qint64 elapsed = m_elapsed();
    if (until != m_lockSeen) {
        // An end this process has not measured: no further ahead than the wait's own length.
        m_lockEndsElapsed = elapsed + qMin(until - now, qint64(seconds) * 1000);
        m_lockSeen = until;
    }
    state.leftMs = qMax<qint64>(m_lockEndsElapsed - elapsed, 0);
    state.lockSeconds = state.leftMs > 0 ? seconds : 0;
    state.lockedUntil = state.leftMs > 0 ? now + state.leftMs : 0;
    return state;
}

bool PinAttempts::store(const State &state)
{
    m_held = state;
    QStringList times;
    for (qint64 at : state.failures)
        times.append(QString::number(at));
    const auto settings = settingsFile();
    settings->setValue(failuresSettingsKey, times);
    settings->setValue(lockedUntilSettingsKey, state.lockedUntil);
    settings->setValue(lockSecondsSettingsKey, state.lockSeconds);
    settings->remove(kCountInARowKey);
    settings->sync();
    m_stored = settings->status() == QSettings::NoError;
    // The end written is the one measured: it is not read afresh.
    m_lockSeen = state.lockedUntil;
    return m_stored;
}

void PinAttempts::logUnstored(const QString &where) const
{
    ZT_LOG(QStringLiteral("wrong PINs cannot be stored in %1: PIN tries closed at %2")
               .arg(QSettings().fileName(), where),
           "PinAttempts", Logger::Critical);
}

int PinAttempts::secondsLeft() const
{
    return int((load().leftMs + 999) / 1000);
}

QString PinAttempts::refusal() const
{
    if (!m_stored)
        return QCoreApplication::translate("PinAttempts", "Не удаётся сохранить счёт попыток ввода ПИН-кода: "
                                                          "вход по ПИН-коду закрыт");
    const int left = secondsLeft();
    return left > 0 ? QCoreApplication::translate("PinAttempts", "Слишком много попыток. Повторите через %1 с").arg(left)
                    : QString();
}

QString PinAttempts::takeTry()
{
    if (!store(load()))
        logUnstored(QStringLiteral("a try"));
    return refusal();
}

void PinAttempts::failed(const QString &where)
{
    State state = load();
    const QDateTime now = m_clock();
    state.failures.append(now.toMSecsSinceEpoch());
    const int failures = int(state.failures.size());
    if (failures % attemptsPerLock != 0) {
        if (!store(state))
            logUnstored(where);
        ZT_LOG(QStringLiteral("wrong PIN at %1: %2 within %3 min").arg(where).arg(failures).arg(windowSeconds / 60),
               "PinAttempts::failed", Logger::Warning);
        return;
    }
    const int doublings = qMin(failures / attemptsPerLock - 1, 10);
    const qint64 seconds = qMin<qint64>(qint64(firstLockSeconds) << doublings, maxLockSeconds);
    state.lockedUntil = now.addSecs(seconds).toMSecsSinceEpoch();
    state.lockSeconds = int(seconds);
    m_lockEndsElapsed = m_elapsed() + seconds * 1000;
    if (!store(state))
        logUnstored(where);
    ZT_LOG(QStringLiteral("wrong PIN at %1: %2 within %3 min, tries closed for %4 s")
               .arg(where)
               .arg(failures)
               .arg(windowSeconds / 60)
               .arg(seconds),
           "PinAttempts::failed", Logger::Warning);
}
