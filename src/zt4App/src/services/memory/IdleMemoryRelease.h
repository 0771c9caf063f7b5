#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Gives the heap's free pages back to the system once the terminal has had a pause: no input and
// no action for the idle time. A day of orders leaves free space inside malloc's arenas that only a
// trim returns; trimmed while the waiter works, the next order would touch fresh pages again (dear
// on a loaded host), so it waits for the pause, once per pause.
// A busy evening may have no such pause: there a payment's end (the waiter between two guests)
// trims too, off the GUI thread and at most once per busy interval, so the free space the orders
// leave is given back every so many orders rather than only at the next pause.
class IdleMemoryRelease : public QObject
{
    Q_OBJECT
public:
    explicit IdleMemoryRelease(int idleMs, int busyMs, QObject *parent = nullptr);

    // Something was done: the pause begins again.
    void touched();
    // A payment ended: the heap is trimmed unless a trim ran within the busy interval.
    void paymentEnded();
    // Input to the application (a press, a touch, a key) counts as something done.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // The free pages were given back after a pause.
    void released();
    // They were given back after a payment, with no pause.
    void releasedBetweenGuests();

private:
    void release();

    QTimer m_pause;
    const int m_busyMs;
    // Since the last trim of either kind; invalid before the first.
    QElapsedTimer m_sinceTrim;
    bool m_trimming = false;
};
