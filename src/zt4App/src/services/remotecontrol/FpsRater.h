#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWebSocket;

// Paces the remote support frames: a frame is asked for only once the socket
// has written the previous one. When the socket falls behind, the interval
// grows and the JPEG quality drops; every write report brings both back.
class FpsRater : public QObject
{
    Q_OBJECT
public:
    static constexpr int shortestInterval = 33;
    static constexpr int longestInterval = 1000;
    static constexpr int lowestQuality = 30;
    static constexpr int highestQuality = 90;

    explicit FpsRater(QWebSocket *socket, QObject *parent = nullptr);

    int interval() const { return m_interval; }
    int quality() const { return m_quality; }
    bool isActive() const { return m_timer.isActive(); }

public Q_SLOTS:
    void start();
    void stop();

Q_SIGNALS:
    void sendFrame(int quality);

private Q_SLOTS:
    void trySendFrame();
    void onBytesWritten();

private:
    void setInterval(int interval);

    bool m_inFlight = false;
    int m_waitingTicks = 0;
    int m_interval = 100;
    int m_quality = highestQuality;
    QTimer m_timer;
};
