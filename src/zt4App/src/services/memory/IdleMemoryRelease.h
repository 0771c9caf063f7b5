#pragma once

#include <QObject>
#include <QTimer>

// Gives the heap's free pages back to the system once the terminal has had a pause: no input and
// no action for the idle time. A day of orders leaves free space inside malloc's arenas that only a
// trim returns; trimmed while the waiter works, the next order would touch fresh pages again (dear
// on a loaded host), so it waits for the pause, once per pause.
class IdleMemoryRelease : public QObject
{
    Q_OBJECT
public:
    explicit IdleMemoryRelease(int idleMs, QObject *parent = nullptr);

    // Something was done: the pause begins again.
    void touched();
    // Input to the application (a press, a touch, a key) counts as something done.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // The free pages were given back.
    void released();

private:
    void release();

    QTimer m_pause;
};
