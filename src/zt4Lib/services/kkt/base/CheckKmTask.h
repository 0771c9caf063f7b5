#pragma once

#include "ITask.h"

#include <QByteArray>

namespace Kkt {

// Checks one marking code on the register.
class CheckKmTask : public ITask
{
public:
    CheckKmTask(const QByteArray &code, EstimatedKmStatus status)
        : ITask(CheckKm, true)
        , code(code)
        , status(status)
    {
    }

    QString getNameTask() const override { return QStringLiteral("CheckKm"); }

    // Exactly as scanned; never re-encoded.
    const QByteArray code;
    const EstimatedKmStatus status;
};

} // namespace Kkt
