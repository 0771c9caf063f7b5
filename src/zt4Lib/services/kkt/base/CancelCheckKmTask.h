#pragma once

#include "ITask.h"

namespace Kkt {

// Breaks off a marking-code check under way.
class CancelCheckKmTask : public ITask
{
public:
    CancelCheckKmTask()
        : ITask(CancelCheckKm, true)
    {
    }

    QString getNameTask() const override { return QStringLiteral("CancelCheckKm"); }
};

} // namespace Kkt
