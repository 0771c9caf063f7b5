#pragma once

#include "core/LastingNotice.h"
#include "services/received/LateOrders.h"

#include <QList>
#include <QSet>
#include <QString>

class AppEnv;

// A sale added to an order after its payment, on screen: the oldest open
// order LateOrders made of such a sale in the current shift, its dishes and
// its sum. Found from the stored orders, so it shows again after a restart
// or a kill for as long as the order is open; the cashier's "Понятно" hides
// it until then, and the order is paid or removed as any other. Looked for
// anew whenever orders or receipts were written and at start; the orders are
// read on the pool.
class LateOrderNotice : public LastingNotice
{
    Q_OBJECT
public:
    explicit LateOrderNotice(AppEnv *env, QObject *parent = nullptr);

    QString text() const override;
    void acknowledge() override;

protected:
    QFuture<void> look() override;

private:
    void show(const QList<LateOrders::Notice> &open);

    AppEnv *m_env;
    QList<LateOrders::Notice> m_pending;
    // Read this run: the orders, as told, not told again while they stay so.
    QSet<QString> m_read;
};
