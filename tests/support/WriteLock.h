#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace TestSupport {

// Whether a writer holds the database file's write lock: a connection of its own, which does not
// wait, cannot take it.
inline bool writeLockTaken(const QString &file)
{
    const QString name = QStringLiteral("look");
    bool taken = false;
    {
        QSqlDatabase look = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        look.setDatabaseName(file);
        look.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (look.open()) {
            QSqlQuery query(look);
            taken = !query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!taken)
                query.exec(QStringLiteral("ROLLBACK"));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return taken;
}

} // namespace TestSupport
