#pragma once

#include "records/Keg.h"
#include "records/Tap.h"

#include <QFuture>
#include <QString>

// Query object about one tap, keyed by its id as text. A value that holds
// only its key; every call runs one SELECT (see QueryAnswers.h for threads
// and failures). A key holding a whole number matches the tap's integer id.
class TapLogic
{
public:
    explicit TapLogic(QString tapId);

    QString tapId() const { return m_tapId; }

    // The tap row, soft-deleted or not; an invalid tap when there is none.
    QFuture<Tap> tap() const;
    // The live keg on the tap; an invalid keg when the tap is missing or
    // carries none. A soft-deleted keg no longer occupies its tap.
    QFuture<Keg> keg() const;

private:
    QString m_tapId;
};
