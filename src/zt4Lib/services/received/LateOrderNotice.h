#pragma once

#include "services/received/LateOrders.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class AppEnv;

// A sale added to an order after its payment, on screen: the oldest open
// order LateOrders made of such a sale in the current shift, its dishes and
// its sum. Found from the stored orders, so it shows again after a restart
// or a kill for as long as the order is open; the cashier's "Понятно" hides
// it until then, and the order is paid or removed as any other. Looked for
// anew whenever orders or receipts were written and at start. Lives on the
// GUI thread; the orders are read on the pool.
class LateOrderNotice : public QObject
{
    Q_OBJECT
    // Empty while nothing waits.
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)
public:
    explicit LateOrderNotice(AppEnv *env, QObject *parent = nullptr);

    QString text() const;
    // Nothing under way: what was stored is on screen.
    bool idle() const { return !m_reloading && !m_again; }

public Q_SLOTS:
    void reload();
    // The cashier has read the notice on screen.
    Q_INVOKABLE void acknowledge();

Q_SIGNALS:
    void textChanged();

private:
    void show(const QList<LateOrders::Notice> &open);

    AppEnv *m_env;
    QList<LateOrders::Notice> m_pending;
    // Read this run: the orders, as told, not told again while they stay so.
    QSet<QString> m_read;
    bool m_reloading = false;
    bool m_again = false;
};
