#pragma once

#include "core/Futures.h"

#include <QObject>

// Write side of the `order` table. Keeps no rows: views query the table
// themselves and query again on modelReset().
class OrderModel : public QObject
{
    Q_OBJECT
public:
    explicit OrderModel(QObject *parent = nullptr);

Q_SIGNALS:
    void modelReset();

public Q_SLOTS:
    // Deletes the closed orders of shifts closed more than dayOld days ago,
    // and the soft-deleted orders created more than dayOld days ago.
    VoidFuture removeOldEntity(int dayOld);
};
