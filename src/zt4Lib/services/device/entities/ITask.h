#pragma once

#include "TaskResult.h"

#include <QObject>

// One work unit of the terminal benchmark; runs on a pool thread, one object per thread.
class ITask : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ITask() override = default;

public Q_SLOTS:
    virtual TaskResult run(int threadNumber = 0) = 0;
    virtual QString taskName() const = 0;
};
