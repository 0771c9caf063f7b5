#pragma once

#include "ITask.h"

// What an unknown task name makes: does nothing.
class UnknownTask : public ITask
{
    Q_OBJECT
public:
    using ITask::ITask;

    TaskResult run(int threadNumber = 0) override
    {
        Q_UNUSED(threadNumber)
        return {taskName(), QStringLiteral("Неизвестная таска"), 0};
    }
    QString taskName() const override { return TasksName::UNKNOWN; }
};
