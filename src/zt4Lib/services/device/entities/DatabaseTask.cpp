#include "DatabaseTask.h"

#include "core/Logger.h"
#include "core/PrivateFiles.h"
#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS test_table (id INTEGER PRIMARY KEY, name TEXT, value INTEGER, thread_id INTEGER, "
    "UNIQUE (name ASC) ON CONFLICT REPLACE)");
const QString kInsert = QStringLiteral("INSERT INTO test_table (name, value, thread_id) VALUES (?, ?, ?)");
const QString kCount = QStringLiteral("SELECT COUNT(*) FROM test_table WHERE thread_id = ?");
// Only this run's rows: the others may not have counted theirs yet.
const QString kDelete = QStringLiteral("DELETE FROM test_table WHERE thread_id = ?");

void closeAndRemove(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void exec(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        throw DBException(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DBException(query.lastError());
}

} // namespace

QString DatabaseTask::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1Char('/') + fileName;
}

void DatabaseTask::init()
{
    if (QSqlDatabase::contains(initConnection))
        QSqlDatabase::removeDatabase(initConnection);
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), initConnection);
        PrivateFiles::makeFolder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        db.setDatabaseName(path());
        if (!db.open())
            throw DBException(db.lastError());
        {
            QSqlQuery query(db);
            if (!query.exec(kCreate))
                throw DBException(query.lastError());
            query.finish();
        }
        db.close();
    } catch (const DBException &e) {
        AsyncSQLQuery::logFailure(e, ZT_FILE, "init", __LINE__);
        closeAndRemove(initConnection);
    }
}

void DatabaseTask::clear()
{
    const QString file = path();
    if (QFile::exists(file) && !QFile::remove(file))
        Logger::debugInfo(QStringLiteral("\"Ошибка удаления файла БД:\" \"%1\"").arg(file), ZT_FILE, "clear", __LINE__,
                          Logger::Critical);
}

TaskResult DatabaseTask::run(int threadNumber)
{
    const QString name = QStringLiteral("connection_%1").arg(threadNumber);
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    qint64 count = 0;
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open())
            throw DBException(db.lastError());
        {
            QSqlQuery query(db);
            QElapsedTimer timer;
            timer.start();
            qint64 value = qint64(threadNumber) * 100;
            for (int i = 0; timer.elapsed() <= windowMs - 1; ++i, ++value)
                exec(query, kInsert,
                     {QStringLiteral("thread_%1_record_%2").arg(threadNumber).arg(i), value, threadNumber});
            exec(query, kCount, {threadNumber});
            if (!query.next())
                throw DBException(query.lastError());
            count = query.value(0).toLongLong();
            exec(query, kDelete, {threadNumber});
        }
        db.close();
    } catch (const DBException &e) {
        AsyncSQLQuery::logFailure(e, ZT_FILE, "run", __LINE__);
        closeAndRemove(name);
        throw;
    }
    TaskResult result;
    result.taskName = taskName();
    result.message = tr("Поток %1 вставил %2 записей за %3 мс").arg(threadNumber).arg(count).arg(windowMs);
    result.value = count;
    return result;
}
