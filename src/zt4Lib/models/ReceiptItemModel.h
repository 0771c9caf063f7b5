#pragma once

#include "core/Futures.h"

#include <QObject>

// Write side of the `receipt_item` table; keeps no rows, views query again on modelReset().
class ReceiptItemModel : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptItemModel(QObject *parent = nullptr);

Q_SIGNALS:
    void modelReset();

public Q_SLOTS:
    // Deletes the items whose receipt no longer exists, and the items
    // soft-deleted more than dayOld days ago (their age counts from the deletion).
    VoidFuture removeOldEntity(int dayOld);
};
