#pragma once

#include "PaidTwiceNotices.h"
#include "core/LastingNotice.h"

#include <QList>
#include <QPair>
#include <QString>

class AppEnv;

// The bill paid twice on screen: the oldest notice the cashier has not
// acknowledged, kept in point.db (PaidTwiceNotices), so it stays across a
// restart and a kill until acknowledged; the next one follows. Looked for
// anew whenever payments were received and at start. Lives on the GUI thread;
// the notices are found, read and acknowledged on the pool.
class PaidTwiceNotice : public LastingNotice
{
    Q_OBJECT
public:
    explicit PaidTwiceNotice(AppEnv *env, QObject *parent = nullptr);

    QString text() const override;
    // A signed-in user's reading.
    void acknowledge() override;

protected:
    // Stores the notices of bills found paid twice, then shows the oldest waiting one.
    void look() override;

private:
    void show(const QList<PaidTwiceNotices::Notice> &pending);

    AppEnv *m_env;
    QList<PaidTwiceNotices::Notice> m_pending;
    // Acknowledged on screen, to be written by the next look: the notice as shown, user.
    QList<QPair<PaidTwiceNotices::Notice, int>> m_read;
};
