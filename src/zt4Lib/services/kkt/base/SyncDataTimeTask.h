#pragma once

#include "ITask.h"

namespace Kkt {

// Sets the register's clock; the task builder reads the terminal's local
// time when it builds the command, that is when the task runs.
class SyncDataTimeTask : public ITask
{
public:
    SyncDataTimeTask()
        : ITask(SyncDataTime, true)
    {
    }

    QString getNameTask() const override { return QStringLiteral("SyncDataTime"); }
};

} // namespace Kkt
