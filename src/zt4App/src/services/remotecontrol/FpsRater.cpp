#include "FpsRater.h"

#include "core/Logger.h"

#include <QWebSocket>

namespace {

void log(const QString &text, const char *function)
{
    Logger::debugInfo(text, QByteArrayLiteral("fpsrater"), function, __LINE__, Logger::Debug);
}

QString framesPerSecond(int interval)
{
    return QString::number(1000.0 / interval);
}

} // namespace

FpsRater::FpsRater(QWebSocket *socket, QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(m_interval);
    connect(socket, &QWebSocket::bytesWritten, this, &FpsRater::onBytesWritten);
    connect(&m_timer, &QTimer::timeout, this, &FpsRater::trySendFrame);
}

void FpsRater::start()
{
    m_inFlight = false;
    m_quality = highestQuality;
    setInterval(shortestInterval);
    m_timer.start();
}

void FpsRater::stop()
{
    m_inFlight = false;
    m_timer.stop();
}

void FpsRater::setInterval(int interval)
{
    m_interval = interval;
    m_timer.setInterval(interval);
}

void FpsRater::trySendFrame()
{
    if (!m_inFlight) {
        m_inFlight = true;
        Q_EMIT sendFrame(m_quality);
        return;
    }
    if (++m_waitingTicks <= 2)
        return;
    // Not clamped: from 33 ms the interval stops at 1033 ms.
    if (m_interval < longestInterval) {
        setInterval(m_interval + 50);
        log(QStringLiteral("Slowing down to %1 FPS").arg(framesPerSecond(m_interval)), "trySendFrame");
    }
    if (m_quality > lowestQuality) {
        m_quality = qMax(lowestQuality, m_quality - 10);
        log(QStringLiteral("Reducing JPEG quality to %1").arg(m_quality), "trySendFrame");
    }
    m_waitingTicks = 0;
}

void FpsRater::onBytesWritten()
{
    m_inFlight = false;
    if (m_interval > shortestInterval) {
        setInterval(qMax(shortestInterval, m_interval - 10));
        log(QStringLiteral("Speeding up to %1 FPS").arg(framesPerSecond(m_interval)), "onBytesWritten");
    }
    if (m_quality < highestQuality) {
        m_quality = qMin(highestQuality, m_quality + 5);
        log(QStringLiteral("Improving JPEG quality to %1").arg(m_quality), "onBytesWritten");
    }
}
