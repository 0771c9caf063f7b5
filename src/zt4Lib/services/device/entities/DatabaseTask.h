#pragma once

#include "ITask.h"

// Inserts rows into the benchmark database for 50 ms and counts them. Each
// run has its own connection, named after its thread number.
class DatabaseTask : public ITask
{
    Q_OBJECT
public:
    static inline const QString fileName = QStringLiteral("device_test.db");
    static inline const QString initConnection = QStringLiteral("init_connection");
    static constexpr int windowMs = 50;

    using ITask::ITask;

    TaskResult run(int threadNumber = 0) override;
    QString taskName() const override { return TasksName::DATABASE; }

    // The file in the application's local data folder.
    static QString path();
    // Prepares the file and its table; a failure is logged, never thrown.
    static void init();
    // Deletes the file.
    static void clear();
};
