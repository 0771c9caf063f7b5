#pragma once

#include "ITask.h"

// Estimates pi from a fixed sequence of a million random points.
class CalculationTask : public ITask
{
    Q_OBJECT
public:
    using ITask::ITask;

    TaskResult run(int threadNumber = 0) override;
    QString taskName() const override { return TasksName::CALCULCATION; }
};
