#pragma once

#include "DxbxMarking.h"
#include "core/Futures.h"

#include <QFuture>
#include <QList>
#include <QObject>

// The store of `docs_in_box_marking`, the local copy of the integrator's dish
// list. Keeps no rows and no state: callable from any thread; failures reach
// the caller unlogged.
class DocsInBoxMarkingModel : public QObject
{
    Q_OBJECT
public:
    // Rows per INSERT: three bound values each, well under the engine's limit.
    static constexpr int rowsPerInsert = 40;

    explicit DocsInBoxMarkingModel(QObject *parent = nullptr);

public Q_SLOTS:
    // The row with that id, or a record of empty texts when there is none.
    QFuture<DxbxMarking> selectById(const QString &id);
    // Insert-or-replace by id.
    VoidFuture insert(const DxbxMarking &row);
    // Insert-or-replace by id, the last of an id winning; all rows or none,
    // however many. An empty list runs nothing.
    VoidFuture insert(const QList<DxbxMarking> &rows);
    VoidFuture removeAll();
};
