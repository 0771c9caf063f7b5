#pragma once

#include "core/Futures.h"
#include "records/ReceiptItem.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Write side of the `receipt_item` table; keeps no rows, views query again on modelReset().
class ReceiptItemModel : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptItemModel(QObject *parent = nullptr);

Q_SIGNALS:
    // The receipts whose lines an insert wrote, announced just before its modelReset().
    void receiptsWritten(const QStringList &receiptUuids);
    void modelReset();

public Q_SLOTS:
    // Insert-or-replace by uuid, a list in one statement (a receipt's lines
    // after a recalculation); receiptsWritten() and modelReset() follow a
    // successful write. An empty list writes nothing and signals at once.
    VoidFuture insert(const ReceiptItem &item);
    VoidFuture insert(const QList<ReceiptItem> &list);
    // Writes only what each record changed (EntityRepo::updateChangedV2): a
    // column another write changed meanwhile and this one did not keeps its
    // value; a row not there is written whole. Signals as insert does.
    VoidFuture updateChanged(const QList<ReceiptItem> &list);
    // Writes only in_work and updated_at of each line, found by uuid, all in
    // one transaction: whatever else another terminal changed on a line
    // meanwhile stays. modelReset() follows a successful write; an empty list
    // writes nothing and signals at once.
    VoidFuture updateInWork(const QList<ReceiptItem> &list);
    // Deletes the items whose receipt no longer exists, and the items
    // soft-deleted more than dayOld days ago (their age counts from the deletion).
    VoidFuture removeOldEntity(int dayOld);
};
