#pragma once

#include "db/ThreadStorage.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace TestSupport {

// The migrated point database and a log database beside it, both registered
// with the per-thread connection store, for the tests of that store and of the
// queries run through it. The GUI thread's connections are reached statically,
// as the code under test reaches them.
class TestDatabase
{
public:
    TestDatabase()
        : m_point(std::make_unique<MigratedPointDatabase>())
    {
        QSqlDatabase log = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("logs_connection"));
        log.setDatabaseName(logPath());
        ThreadStorage::instance()->setLogDatabase(log);
        log.open();
    }

    ~TestDatabase()
    {
        QSqlDatabase::database(QStringLiteral("logs_connection"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("logs_connection"));
        m_point.reset();
    }

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_point->isValid() && logDb().isOpen(); }
    QString pointPath() const { return m_point->service()->path(); }
    QString logPath() const { return filePath(QStringLiteral("logs.db")); }
    // A file beside the point database.
    QString filePath(const QString &name) const { return QFileInfo(pointPath()).dir().filePath(name); }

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
    std::unique_ptr<MigratedPointDatabase> m_point;
};

} // namespace TestSupport
