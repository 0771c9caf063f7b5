#pragma once

#include "ITask.h"

// Fills, searches, updates and filters a list of a hundred thousand records.
class ListTask : public ITask
{
    Q_OBJECT
public:
    struct TestStruct
    {
        int id = 0;
        QString name;
        double value = 0;
    };

    using ITask::ITask;

    TaskResult run(int threadNumber = 0) override;
    QString taskName() const override { return TasksName::LIST; }
};
