#pragma once

#include "records/Keg.h"
#include "records/KegAction.h"

#include <QFuture>
#include <QString>

// Query object about one keg. A value that holds only its key; every call
// runs one SELECT (see QueryAnswers.h for threads and failures).
class KegLogic
{
public:
    explicit KegLogic(const QString &kegUuid);

    QString kegUuid() const { return m_kegUuid; }

    // The keg row, soft-deleted or not; an invalid keg when there is none.
    QFuture<Keg> keg() const;
    // The keg action of that uuid, soft-deleted or not, whatever its keg. The key is not used.
    QFuture<KegAction> action(const QString &actionUuid) const;

    // The keg with the used volume the database counted from its live sales
    // and spills, read at once on the calling thread (inside the writer's
    // transaction, after its actions are written).
    static Keg counted(Keg keg);

private:
    QString m_kegUuid;
};
