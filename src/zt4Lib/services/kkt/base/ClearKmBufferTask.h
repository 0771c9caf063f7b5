#pragma once

#include "ITask.h"

namespace Kkt {

// Empties the register's table of checked marking codes.
class ClearKmBufferTask : public ITask
{
public:
    ClearKmBufferTask()
        : ITask(ClearKmBuffer, true)
    {
    }

    QString getNameTask() const override { return QStringLiteral("ClearKmBuffer"); }
};

} // namespace Kkt
