#include "DBService.h"

#include "db/ThreadStorage.h"

#include "core/Logger.h"
#include "core/UserMessage.h"
#include "core/exceptions/AppException.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {
const QString kMigrationsTable = QStringLiteral("migrations");
} // namespace

DBService::DBService(QObject *parent)
    : DBService(pointMigrations(), QStringLiteral("point"), parent)
{
}

DBService::DBService(const QString &name, QObject *parent)
    : DBService(pointMigrations(), name, parent)
{
}

DBService::DBService(MigrationList migrations, const QString &name, QObject *parent)
    : IService(parent), m_migrations(std::move(migrations))
{
    open(QStringLiteral("/%1.db").arg(name));
}

DBService::~DBService()
{
    const QString connectionName = m_db.connectionName();
    // A later service may have registered the default connection anew; that one is not ours to remove.
    const bool ours = QSqlDatabase::database(connectionName, false).driver() == m_db.driver();
    m_db.close();
    m_db = QSqlDatabase();
    if (ours)
        QSqlDatabase::removeDatabase(connectionName);
}

void DBService::open(const QString &fileName)
{
    ZT_SCOPE("DBService::open");
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    m_db.setHostName(QStringLiteral("zentor"));

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!QDir().mkpath(folder))
        ZT_LOG(QStringLiteral("Cannot create %1").arg(folder), "DBService::open", Logger::Warning);
    m_path = folder + fileName;
    m_db.setDatabaseName(m_path);

    // Other threads open their own connections with these settings.
    ThreadStorage::instance()->setDatabase(m_db);

    // A file that cannot be opened is reported by run().
    if (!m_db.open())
        ZT_LOG(QStringLiteral("Cannot open %1: %2").arg(m_path, m_db.lastError().text()), "DBService::open",
               Logger::Warning);
}

bool DBService::ensureOpen()
{
    if (m_db.isOpen() || m_db.open())
        return true;
    ZT_LOG(QStringLiteral("Cannot open %1: %2").arg(m_path, m_db.lastError().text()), "DBService::ensureOpen",
           Logger::Critical);
    return false;
}

void DBService::run()
{
    ZT_SCOPE("DBService::run");
    if (!ensureOpen())
        fail();

    {
        // Rewrites the whole file; it cannot run inside a transaction.
        QSqlQuery vacuum(m_db);
        if (!vacuum.exec(QStringLiteral("VACUUM")))
            ZT_LOG(QStringLiteral("VACUUM: %1").arg(vacuum.lastError().text()), "DBService::run",
                   Logger::Warning);
    }

    QStringList recorded;
    if (!readRecorded(&recorded))
        fail();

    std::vector<IMigration *> applied;
    QVariantList rowIds;
    for (const auto &migration : m_migrations) {
        // Each recorded row stands for one applied step: two steps share the
        // name "MenuFavoriteMigration", and a file that recorded it once (from
        // before the second existed) still lacks the second step.
        if (recorded.removeOne(migration->name()))
            continue;
        QVariant rowId;
        if (!apply(migration.get(), &rowId)) {
            takeBack(applied, rowIds);
            fail();
        }
        applied.push_back(migration.get());
        rowIds << rowId;
    }
}

void DBService::stop()
{
}

void DBService::downAllMigrations()
{
    ZT_SCOPE("DBService::downAllMigrations");
    if (!ensureOpen())
        return;
    // All or nothing: a half-emptied file would record steps it no longer has.
    const bool inTransaction = m_db.transaction();
    for (auto it = m_migrations.rbegin(); it != m_migrations.rend(); ++it)
        (*it)->down(m_db);
    if (inTransaction && !m_db.commit()) {
        ZT_LOG(m_db.lastError().text(), "DBService::downAllMigrations", Logger::Critical);
        m_db.rollback();
    }
}

bool DBService::readRecorded(QStringList *names)
{
    {
        QSqlQuery query(m_db);
        if (query.exec(QStringLiteral("SELECT name FROM migrations ORDER BY id"))) {
            while (query.next())
                names->append(query.value(0).toString());
            return true;
        }
        ZT_LOG(query.lastError().text(), "DBService::readRecorded", Logger::Debug);
    }
    // Only a file without the table is a new one; any other failure to read it
    // must not be taken for one, or the steps would be applied over its data.
    QSqlQuery probe(m_db);
    probe.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ?"));
    probe.addBindValue(QStringLiteral("table"));
    probe.addBindValue(kMigrationsTable);
    if (probe.exec() && probe.next() && probe.value(0).toInt() == 0)
        return true;
    const QString reason =
        probe.lastError().isValid() ? probe.lastError().text() : QStringLiteral("the table cannot be read");
    ZT_LOG(QStringLiteral("Cannot read the applied migrations of %1: %2").arg(m_path, reason),
           "DBService::readRecorded", Logger::Critical);
    return false;
}

// The step and the row that records it commit together, so a crash or a
// failure never leaves a step half applied or applied but unrecorded.
bool DBService::apply(IMigration *migration, QVariant *rowId)
{
    const QString name = migration->name();
    if (!m_db.transaction()) {
        ZT_LOG(QStringLiteral("%1: %2").arg(name, m_db.lastError().text()), "DBService::apply",
               Logger::Critical);
        return false;
    }
    bool ok = migration->up(m_db);
    if (ok) {
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral("INSERT INTO migrations (name) VALUES (?)"));
        insert.addBindValue(name);
        ok = insert.exec();
        if (ok)
            *rowId = insert.lastInsertId();
        else
            ZT_LOG(QStringLiteral("%1: %2").arg(name, insert.lastError().text()), "DBService::apply",
                   Logger::Critical);
    }
    if (ok && m_db.commit())
        return true;
    ZT_LOG(QStringLiteral("%1 failed, rolled back").arg(name), "DBService::apply", Logger::Critical);
    m_db.rollback();
    return false;
}

// Takes back the steps applied earlier in this call, the latest first, and
// their rows; the failed step was already rolled back with its transaction.
void DBService::takeBack(const std::vector<IMigration *> &applied, const QVariantList &rowIds)
{
    if (applied.empty())
        return;
    const bool inTransaction = m_db.transaction();
    for (const QVariant &rowId : rowIds) {
        QSqlQuery remove(m_db);
        remove.prepare(QStringLiteral("DELETE FROM migrations WHERE id = ?"));
        remove.addBindValue(rowId);
        remove.exec();
    }
    for (auto it = applied.rbegin(); it != applied.rend(); ++it)
        (*it)->down(m_db);
    if (inTransaction && !m_db.commit()) {
        ZT_LOG(m_db.lastError().text(), "DBService::takeBack", Logger::Critical);
        m_db.rollback();
    }
}

void DBService::fail()
{
    UserMessage::critical(QObject::tr("Ошибка"),
                          QObject::tr("Неудалось привести базу данных в актуальное состояние"));
    throw AppException();
}
