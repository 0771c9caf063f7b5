#pragma once

#include "core/Futures.h"
#include "records/Order.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Write side of the `order` table. Keeps no rows: views query the table
// themselves and query again on modelReset(). The caller prepares each record
// and queues the change for synchronisation itself.
class OrderModel : public QObject
{
    Q_OBJECT
public:
    explicit OrderModel(QObject *parent = nullptr);

Q_SIGNALS:
    // The orders of a write, by uuid, announced just before its modelReset().
    void ordersWritten(const QStringList &uuids);
    void modelReset();

public Q_SLOTS:
    // Insert-or-replace by uuid, the whole list in one statement; ordersWritten()
    // and modelReset() follow a successful write. An empty list writes nothing and
    // signals at once.
    VoidFuture insert(const QList<Order> &list);
    VoidFuture insert(const Order &order);
    // Deletes the closed orders of shifts closed more than dayOld days ago,
    // and the soft-deleted orders created more than dayOld days ago.
    VoidFuture removeOldEntity(int dayOld);
};
