#pragma once

#include "PaidTwiceNotices.h"
#include "core/Futures.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class AppEnv;

// The bill paid twice on screen: the oldest notice the cashier has not
// acknowledged, kept in point.db (PaidTwiceNotices), so it stays across a
// restart and a kill until acknowledged; the next one follows. Looked for
// anew whenever payments were received and at start. A notice whose payment
// was taken here stays findable, acknowledged or not, until that payment is
// given back: one tap gives it back by the return flow, as the return page
// would. Lives on the GUI thread; the notices are found, read and
// acknowledged on the pool.
class PaidTwiceNotice : public QObject
{
    Q_OBJECT
    // Empty while nothing waits.
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)
    // The oldest bill whose payment taken here is still to be given back, told whole; empty when none.
    Q_PROPERTY(QString owedText READ owedText NOTIFY owedChanged FINAL)
    // The notice on screen (the waiting one, else the owed one) names a payment taken here.
    Q_PROPERTY(bool canReturn READ canReturn NOTIFY owedChanged FINAL)
    Q_PROPERTY(bool returning READ returning NOTIFY returningChanged FINAL)
    // Why the last return did not go through; empty after one that did.
    Q_PROPERTY(QString returnError READ returnError NOTIFY returningChanged FINAL)
public:
    // Runs a flow by name as the screen's dispatch does; a refusal fails the future.
    using Dispatch = std::function<QFuture<FlowResult>(const QString &, const QJsonObject &)>;

    explicit PaidTwiceNotice(AppEnv *env, QObject *parent = nullptr);

    void setDispatch(Dispatch dispatch) { m_dispatch = std::move(dispatch); }

    QString text() const;
    QString owedText() const;
    bool canReturn() const { return !orderToReturn().isEmpty(); }
    bool returning() const { return m_returning; }
    QString returnError() const { return m_returnError; }
    // Nothing under way: what was stored is on screen.
    bool idle() const { return !m_reloading && !m_again && !m_returning; }

public Q_SLOTS:
    // Stores the notices of bills found paid twice, then shows the oldest waiting one.
    void reload();
    // The cashier has read the notice on screen (a signed-in user).
    Q_INVOKABLE void acknowledge();
    // Gives back the payments taken here of the bill on screen, each receipt by its own return.
    Q_INVOKABLE void returnPayment();

Q_SIGNALS:
    void textChanged();
    void owedChanged();
    void returningChanged();

private:
    struct Look
    {
        QList<PaidTwiceNotices::Notice> pending;
        QList<PaidTwiceNotices::Notice> owed;
    };

    void show(const Look &look);
    QString orderToReturn() const;
    // Returns the receipts one after another; the first refusal ends the walk.
    void returnEach(QStringList receipts);
    void endReturn(const QString &error);

    AppEnv *m_env;
    Dispatch m_dispatch;
    QList<PaidTwiceNotices::Notice> m_pending;
    QList<PaidTwiceNotices::Notice> m_owed;
    // Acknowledged on screen, to be written by the next look: the notice as shown, user.
    QList<QPair<PaidTwiceNotices::Notice, int>> m_read;
    // One look at a time; a reload asked meanwhile runs after it.
    bool m_reloading = false;
    bool m_again = false;
    bool m_returning = false;
    QString m_returnError;
};
