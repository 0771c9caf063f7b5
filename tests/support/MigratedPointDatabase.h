#pragma once

#include "services/db/DBService.h"
#include "support/DbTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace TestSupport {

// point.db with its whole schema, as the database service leaves it after
// its migrations, in a temporary home folder; every thread reaches it
// through its own connection.
class MigratedPointDatabase
{
public:
    MigratedPointDatabase()
        : m_home(DbTestSupport::temporaryDirTemplate())
    {
        DbTestSupport::useTemporaryHome(m_home);
        m_service = std::make_unique<DBService>();
        m_service->run();
    }

    MigratedPointDatabase(const MigratedPointDatabase &) = delete;
    MigratedPointDatabase &operator=(const MigratedPointDatabase &) = delete;

    bool isValid() const { return m_home.isValid() && m_service->connection().isOpen(); }
    DBService *service() const { return m_service.get(); }
    // The GUI thread's connection.
    QSqlDatabase db() const { return m_service->connection(); }

    // Runs a statement on the GUI thread's connection; false with a warning on failure.
    bool exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db());
        query.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!query.exec()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            return false;
        }
        return true;
    }

    // Every row of a statement, its values joined with "|" (NULL written as "NULL").
    QStringList rows(const QString &sql) const { return DbTestSupport::rows(db(), sql); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<DBService> m_service;
};

} // namespace TestSupport
