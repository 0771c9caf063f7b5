#pragma once

#include "core/Futures.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QList>
#include <QObject>

// Write side of the `receipt_item_recipe_change` table, the modifier lines of
// receipt items; keeps no rows, views query again on modelReset().
class ReceiptItemRecipeChangeModel : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptItemRecipeChangeModel(QObject *parent = nullptr);

Q_SIGNALS:
    void modelReset();

public Q_SLOTS:
    // Insert-or-replace by uuid, a list in one statement; modelReset() follows
    // a successful write. An empty list writes nothing and signals at once.
    VoidFuture insert(const QList<ReceiptItemRecipeChange> &list);
    VoidFuture insert(const ReceiptItemRecipeChange &line);
    // Writes only what each record changed (EntityRepo::updateChangedV2): a
    // column another write changed meanwhile and this one did not keeps its
    // value; a row not there is written whole. Signals as insert does.
    VoidFuture updateChanged(const QList<ReceiptItemRecipeChange> &list);
    // Deletes every soft-deleted modifier line, whatever its age; the day
    // count is not used. Not part of the hourly retention.
    VoidFuture removeOldEntity(int day = 0);
};
