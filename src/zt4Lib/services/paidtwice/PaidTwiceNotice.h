#pragma once

#include "PaidTwiceNotices.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class AppEnv;

// The bill paid twice on screen: the oldest notice the cashier has not
// acknowledged, kept in point.db (PaidTwiceNotices), so it stays across a
// restart and a kill until acknowledged; the next one follows. Looked for
// anew whenever payments were received and at start. Lives on the GUI thread;
// the notices are found, read and acknowledged on the pool.
class PaidTwiceNotice : public QObject
{
    Q_OBJECT
    // Empty while nothing waits.
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)
public:
    explicit PaidTwiceNotice(AppEnv *env, QObject *parent = nullptr);

    QString text() const;
    // Nothing under way: what was stored is on screen.
    bool idle() const { return !m_reloading && !m_again; }

public Q_SLOTS:
    // Stores the notices of bills found paid twice, then shows the oldest waiting one.
    void reload();
    // The cashier has read the notice on screen (a signed-in user).
    Q_INVOKABLE void acknowledge();

Q_SIGNALS:
    void textChanged();

private:
    void show(const QList<PaidTwiceNotices::Notice> &pending);

    AppEnv *m_env;
    QList<PaidTwiceNotices::Notice> m_pending;
    // Acknowledged on screen, to be written by the next look: the notice as shown, user.
    QList<QPair<PaidTwiceNotices::Notice, int>> m_read;
    // One look at a time; a reload asked meanwhile runs after it.
    bool m_reloading = false;
    bool m_again = false;
};
