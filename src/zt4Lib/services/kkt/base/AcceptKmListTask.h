#pragma once

#include "ITask.h"

#include <QByteArray>
#include <QList>

namespace Kkt {

// Confirms the checked marking codes of a receipt on the register.
class AcceptKmListTask : public ITask
{
public:
    AcceptKmListTask(const QList<QByteArray> &codes, EstimatedKmStatus status)
        : ITask(AcceptKmList, true)
        , codes(codes)
        , status(status)
    {
    }

    QString getNameTask() const override { return QStringLiteral("AcceptKmList"); }

    // Exactly as scanned; never re-encoded.
    const QList<QByteArray> codes;
    const EstimatedKmStatus status;
};

} // namespace Kkt
