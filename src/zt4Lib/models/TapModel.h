#pragma once

#include "core/Futures.h"
#include "records/Tap.h"

#include <QList>
#include <QObject>

// Write side of the `tap` table, keyed by the tap's id; keeps no rows. Views
// query again on modelReset(), which the environment emits after the
// exchange has synchronised the table.
class TapModel : public QObject
{
    Q_OBJECT
public:
    explicit TapModel(QObject *parent = nullptr);
    ~TapModel() override;

Q_SIGNALS:
    void modelReset();

public Q_SLOTS:
    // Insert-or-replace by the tap's id, a list in one statement in list order; the
    // records stay the caller's. No signal: the caller emits modelReset().
    VoidFuture insert(const Tap &tap);
    VoidFuture insert(const QList<Tap> &list);
    VoidFuture insert(const QList<Tap *> &list);
    // Empties the table; no
    // signal, a failure reaches the caller unlogged.
    VoidFuture removeAll();
};
