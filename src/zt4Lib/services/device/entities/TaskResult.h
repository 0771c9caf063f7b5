#pragma once

#include "records/StatusWords.h"

#include <QMetaType>
#include <QString>

// What one benchmark task reports: its measure and a sentence about it.
struct TaskResult
{
    QString taskName;
    QString message;
    // Elapsed milliseconds, or the rows counted by the database task.
    qint64 value = 0;
};

Q_DECLARE_METATYPE(TaskResult)
