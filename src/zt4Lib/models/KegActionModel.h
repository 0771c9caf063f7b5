#pragma once

#include "core/Futures.h"
#include "records/KegAction.h"

#include <QList>
#include <QObject>

// Write side of the `keg_action` table; keeps no rows. Announces each
// successful write with modelReset(); keg views follow the keg and tap stores.
class KegActionModel : public QObject
{
    Q_OBJECT
public:
    explicit KegActionModel(QObject *parent = nullptr);
    ~KegActionModel() override;

Q_SIGNALS:
    void modelReset();

public Q_SLOTS:
    // Insert-or-replace by uuid, a list in one statement in list order; the
    // records stay the caller's. modelReset() follows a successful write; an
    // empty list writes nothing and signals at once.
    VoidFuture insert(const KegAction &action);
    VoidFuture insert(const QList<KegAction> &list);
    VoidFuture insert(const QList<KegAction *> &list);
};
