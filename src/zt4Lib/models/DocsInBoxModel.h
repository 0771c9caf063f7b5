#pragma once

#include "core/Futures.h"

#include <QList>
#include <QObject>

class DocsInBox;

// The integrator's outbox of EGAIS operations (`docs_in_box`); the environment
// owns it and the integrator services write through it. It keeps no rows of
// its own. Callable from any thread; failures reach the caller unlogged.
class DocsInBoxModel : public QObject
{
    Q_OBJECT
public:
    explicit DocsInBoxModel(QObject *parent = nullptr);

    // Upserts the row by uuid.
    VoidFuture insert(const DocsInBox &row);
    // Upserts the rows together: all of them or none.
    VoidFuture insert(const QList<DocsInBox> &rows);

public Q_SLOTS:
    // Deletes the rows created more than that many days ago.
    VoidFuture removeOldEntity(int days);
    // The same with one day, the outbox's usual keep.
    VoidFuture removeOldEntity();
};
