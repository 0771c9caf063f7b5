#pragma once

#include <QObject>
#include <QString>

// A notice that stays on screen until the cashier has read it, found anew
// from the stored rows whenever they may have changed: one look at a time,
// and a reload asked meanwhile runs once after it, so two looks never race.
// Lives on the GUI thread; a subclass looks on the pool and answers there.
class LastingNotice : public QObject
{
    Q_OBJECT
    // Empty while nothing waits.
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)
public:
    using QObject::QObject;

    virtual QString text() const = 0;
    // Nothing under way: what was stored is on screen.
    bool idle() const { return !m_looking && !m_again; }

public Q_SLOTS:
    void reload();
    // The cashier has read the notice on screen.
    Q_INVOKABLE virtual void acknowledge() = 0;

Q_SIGNALS:
    void textChanged();

protected:
    // Starts one look; looked() follows on the GUI thread once it has ended.
    virtual void look() = 0;
    void looked();

private:
    bool m_looking = false;
    bool m_again = false;
};
