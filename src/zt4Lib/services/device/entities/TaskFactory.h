#pragma once

#include <QString>

class ITask;

class TaskFactory
{
public:
    TaskFactory() = default;

    // A new task without parent, owned by the caller; an UnknownTask for any
    // name but the exact task names.
    static ITask *create(const QString &name);
};
