#pragma once

#include "core/Futures.h"
#include "records/Keg.h"

#include <QList>
#include <QObject>

// Write side of the `keg` table; keeps no rows. Views query again on
// modelReset(), which the keg flows, the exchange and the environment emit
// once their writes are in: a flow writes inside its own transaction and
// signals after its commit.
class KegModel : public QObject
{
    Q_OBJECT
public:
    explicit KegModel(QObject *parent = nullptr);
    ~KegModel() override;

Q_SIGNALS:
    void modelReset();

public Q_SLOTS:
    // Insert-or-replace by uuid, a list in one statement in list order; the
    // records stay the caller's. No signal: the caller emits modelReset().
    VoidFuture insert(const Keg &keg);
    VoidFuture insert(const QList<Keg> &list);
    VoidFuture insert(const QList<Keg *> &list);
    // Empties the table; no
    // signal, a failure reaches the caller unlogged.
    VoidFuture removeAll();
};
