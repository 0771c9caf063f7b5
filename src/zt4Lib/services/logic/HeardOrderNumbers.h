#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

class AppEnv;

// Two terminals of the point that open orders in the same moment, before
// either hears of the other's, draw one number. Once both orders are here,
// the later of them (by creation time, then uuid) takes the shift's next
// number: every terminal that holds both applies the same rule, so they come
// to the same numbers, and the change is queued as any edit of the order.
// Lives on the GUI thread; the work runs on the pool.
class HeardOrderNumbers : public QObject
{
    Q_OBJECT
public:
    explicit HeardOrderNumbers(AppEnv *env, QObject *parent = nullptr);

public Q_SLOTS:
    // Orders were written from elsewhere (a peer's message, the back office's
    // answer); a table name other than "order" changes nothing. Done once the
    // orders numbered anew are stored, queued and shown.
    QFuture<void> heard(const QString &table = QStringLiteral("order"));

private:
    AppEnv *m_env;
};
