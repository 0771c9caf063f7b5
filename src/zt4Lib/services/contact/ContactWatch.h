#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>

// When this terminal last heard the point's other writers: a peer terminal over
// the broker (its heartbeat or a change message) or the back office (a finished
// exchange). Out of touch once neither was heard for longer than the back-office
// exchange's period and half of it again (an exchange may end later than the
// one before by its own length): an order paid or changed elsewhere meanwhile
// may not be here yet, and the payment page says so before it pays. The silence
// counts from the watch's start until something is heard.
//
// Heard from any thread (heartbeats are read on the broker client's thread);
// the state is told on the watch's own thread, the GUI thread.
class ContactWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool outOfTouch READ outOfTouch NOTIFY outOfTouchChanged FINAL)
public:
    explicit ContactWatch(QObject *parent = nullptr);
    ~ContactWatch() override;

    // The back-office exchange's period, in milliseconds.
    void setPeriod(int ms);
    int period() const { return m_period.load(); }
    // The silence after which the terminal is out of touch.
    qint64 boundMs() const;

    void heard();

    bool outOfTouch() const { return m_told.load(); }
    // Whole seconds since anything was heard (or since the start).
    qint64 silentSeconds() const;
    // What the cashier reads before paying while out of touch; empty in touch.
    QString notice() const;
    static QString noticeTitle();

Q_SIGNALS:
    void outOfTouchChanged();

private:
    static qint64 now();
    // GUI thread: tells a change of state and sets the timer for the next one.
    void reconsider();

    std::atomic<qint64> m_lastHeard;
    std::atomic<int> m_period;
    std::atomic<bool> m_told{false};
    // Fires when the silence would reach the bound.
    QTimer m_turn;
};
