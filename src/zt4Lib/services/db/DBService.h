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
    QSqlDatabase connection() const { return m_db; }

    // Takes every step back, the last first, whatever "migrations" records;
    // the next run() builds the whole schema anew.
    void downAllMigrations();

public Q_SLOTS:
    // Raises AppException, after telling the user, when the schema cannot be
    // brought up to date; the file is then left as the call found it.
    void run() override;
    void stop() override;

private:
    void open(const QString &fileName);
    bool ensureOpen();
    bool readRecorded(QStringList *names);
    bool apply(IMigration *migration, QVariant *rowId);
    void takeBack(const std::vector<IMigration *> &applied, const QVariantList &rowIds);
    [[noreturn]] void fail();

    MigrationList m_migrations;
    QSqlDatabase m_db;
    QString m_path;
};
