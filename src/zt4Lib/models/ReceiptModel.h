#pragma once

#include "core/Futures.h"
#include "records/Receipt.h"

#include <QList>
#include <QObject>

// Write side of the `receipt` table; keeps no rows, views query again on modelReset().
class ReceiptModel : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptModel(QObject *parent = nullptr);

Q_SIGNALS:
    void modelReset();

public Q_SLOTS:
    // Insert-or-replace by uuid, a list in one statement; modelReset() follows
    // a successful write. An empty list writes nothing and signals at once.
    VoidFuture insert(const Receipt &receipt);
    VoidFuture insert(const QList<Receipt> &list);
    // Writes only what each record changed (EntityRepo::updateChangedV2): a
    // column another write changed meanwhile and this one did not keeps its
    // value; a row not there is written whole. Signals as insert does.
    VoidFuture updateChanged(const QList<Receipt> &list);
    // Deletes the receipts whose order no longer exists, and the soft-deleted
    // receipts created more than dayOld days ago.
    VoidFuture removeOldEntity(int dayOld);
};
