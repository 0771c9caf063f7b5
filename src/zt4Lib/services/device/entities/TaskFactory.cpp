#include "TaskFactory.h"

#include "CalculationTask.h"
#include "DatabaseTask.h"
#include "ListTask.h"
#include "UnknownTask.h"

ITask *TaskFactory::create(const QString &name)
{
    if (name == TasksName::DATABASE)
        return new DatabaseTask();
    if (name == TasksName::CALCULCATION)
        return new CalculationTask();
    if (name == TasksName::LIST)
        return new ListTask();
    return new UnknownTask();
}
