#pragma once

#include "db/ThreadStorage.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <type_traits>

namespace TestSupport {

// A point database (and a log database) in a temporary folder, opened on the
// GUI thread as the database service opens point.db and registered with the
// per-thread connection store, so every thread reaches the same files.
class TestDatabase
{
public:
    TestDatabase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setHostName(QStringLiteral("zentor"));
        db.setDatabaseName(pointPath());
        ThreadStorage::instance()->setDatabase(db);
        db.open();

        QSqlDatabase log = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("logs_connection"));
        log.setDatabaseName(logPath());
        ThreadStorage::instance()->setLogDatabase(log);
        log.open();
    }

    ~TestDatabase()
    {
        QSqlDatabase::database(QStringLiteral("logs_connection"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("logs_connection"));
        QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection));
    }

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_dir.isValid() && db().isOpen(); }
    QString pointPath() const { return m_dir.filePath(QStringLiteral("point.db")); }
    QString logPath() const { return m_dir.filePath(QStringLiteral("logs.db")); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The GUI thread's connection to the point database.
    static QSqlDatabase db() { return QSqlDatabase::database(); }
    static QSqlDatabase logDb() { return QSqlDatabase::database(QStringLiteral("logs_connection")); }

    // Runs a statement on the GUI thread's connection; false with a warning on failure.
    static bool exec(const QString &sql, const QSqlDatabase &on = db())
    {
        QSqlQuery query(on);
        if (!query.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            return false;
        }
        return true;
    }

    // One integer read on the GUI thread's connection (-1 when there is no row).
    static qlonglong scalar(const QString &sql, const QSqlDatabase &on = db())
    {
        QSqlQuery query(on);
        if (!query.exec(sql) || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

private:
    QTemporaryDir m_dir;
};

// Runs a function on a new thread of its own and answers its result once the thread has ended.
template <typename F>
auto onNewThread(F function) -> std::invoke_result_t<F>
{
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        QThread *thread = QThread::create(std::move(function));
        thread->start();
        thread->wait();
        delete thread;
    } else {
        R result{};
        QThread *thread = QThread::create([&] { result = function(); });
        thread->start();
        thread->wait();
        delete thread;
        return result;
    }
}

} // namespace TestSupport
