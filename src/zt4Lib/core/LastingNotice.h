#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

// A notice that stays on screen until the cashier acknowledges it, found anew
// from what is stored at each look, so it stays across a restart. One look at
// a time: a reload asked while one runs runs once after it. Lives on the GUI
// thread; a notice's look runs on the pool.
class LastingNotice : public QObject
{
    Q_OBJECT
    // Empty while nothing waits.
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)
public:
    using QObject::QObject;

    virtual QString text() const = 0;
    // Nothing under way: what was stored is on screen.
    bool idle() const { return !m_reloading && !m_again; }

public Q_SLOTS:
    void reload();
    // The cashier has read the notice on screen (a signed-in user).
    Q_INVOKABLE virtual void acknowledge() = 0;

Q_SIGNALS:
    void textChanged();

protected:
    // Writes what was acknowledged, looks and shows what it found: finished on the GUI thread.
    virtual QFuture<void> look() = 0;

private:
    bool m_reloading = false;
    bool m_again = false;
};
