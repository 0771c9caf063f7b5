#pragma once

#include "ITask.h"

namespace Kkt {

// Opens the cash drawer wired to the register.
class OpenCashDrawTask : public ITask
{
public:
    OpenCashDrawTask()
        : ITask(OpenCashDraw, true)
    {
    }

    QString getNameTask() const override { return QStringLiteral("OpenCashDraw"); }
};

} // namespace Kkt
