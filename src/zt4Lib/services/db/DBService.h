#pragma once

#include "core/IService.h"
#include "migrations/PointMigrations.h"

#include <QSqlDatabase>
#include <QString>

// Opens the point database and brings its schema up to date with the ordered
// migrations, recording the name of every applied step in "migrations".
class DBService : public IService
{
    Q_OBJECT
public:
    explicit DBService(QObject *parent = nullptr);
    // The file is "<name>.db" in the per-user application data folder.
    explicit DBService(const QString &name, QObject *parent = nullptr);
    // Runs the given steps instead of the point database's own.
    DBService(MigrationList migrations, const QString &name, QObject *parent = nullptr);
    ~DBService() override;

    QString path() const { return m_path; }
    // The connection, registered and opened on first use (or by run()), so that building the
    // service opens nothing: a window can show before the database is touched.
    QSqlDatabase connection();

    // Takes every step back, the last first, whatever "migrations" records, in
    // one transaction; the next run() builds the whole schema anew. False, with
    // the file left as it was, when that cannot be done.
    bool downAllMigrations();

public Q_SLOTS:
    // Raises AppException, after telling the user, when the schema cannot be
    // brought up to date or the file cannot be written; the file is then left
    // as the call found it.
    void run() override;
    void stop() override;

private:
    void open();
    bool ensureOpen();
    void vacuum();
    bool begin(const char *where);
    bool commit(const char *where);
    void rollback(const char *where);
    bool inTransaction();
    QStringList userTables();
    bool readRecorded(QStringList *names);
    void warnUnknown(const QStringList &recorded);
    bool apply(IMigration *migration);
    [[noreturn]] void fail();

    MigrationList m_migrations;
    QSqlDatabase m_db;
    QString m_path;
};
