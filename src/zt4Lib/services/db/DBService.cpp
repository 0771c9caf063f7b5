#include "DBService.h"

#include "db/SqliteDirect.h"
#include "db/SqliteVacuum.h"
#include "db/WalCheckpoints.h"
#include "db/ThreadStorage.h"

#include "core/DiskSpace.h"
#include "core/Logger.h"
#include "core/PrivateFiles.h"
#include "core/UserMessage.h"
#include "core/exceptions/AppException.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {
const QString kMigrationsTable = QStringLiteral("migrations");

// SQLite's result codes for a file that is damaged or is not a database at all.
bool isDamage(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 || code == 26);
}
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
    : IService(parent),
      m_migrations(std::move(migrations)),
      m_path(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/%1.db").arg(name))
{
}

DBService::~DBService()
{
    if (!m_db.isValid())
        return;
    const QString connectionName = m_db.connectionName();
    // A later service may have registered the default connection anew; that one is not ours to remove.
    const bool ours = QSqlDatabase::database(connectionName, false).driver() == m_db.driver();
    const WalCheckpoints::Held closing(SqliteDirect::handle(m_db));
    m_db.close();
    m_db = QSqlDatabase();
    if (ours)
        QSqlDatabase::removeDatabase(connectionName);
}

QSqlDatabase DBService::connection()
{
    open();
    return m_db;
}

void DBService::open()
{
    if (m_db.isValid())
        return;
    ZT_SCOPE("DBService::open");
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    m_db.setHostName(QStringLiteral("zentor"));

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!PrivateFiles::makeFolder(folder))
        ZT_LOG(QStringLiteral("Cannot create %1").arg(folder), "DBService::open", Logger::Warning);
    // Created for the owner alone before SQLite makes it with the default mode;
    // a file named into a folder that does not exist is left to fail to open.
    if (QFileInfo(QFileInfo(m_path).absolutePath()).isDir())
        PrivateFiles::makeFile(m_path);
    m_db.setDatabaseName(m_path);

    // Other threads open their own connections with these settings.
    ThreadStorage::instance()->setDatabase(m_db);

    // A file that cannot be opened is reported by run().
    if (!m_db.open()) {
        ZT_LOG(QStringLiteral("Cannot open %1: %2").arg(m_path, m_db.lastError().text()), "DBService::open",
               Logger::Warning);
        return;
    }
    // A write-ahead log, kept in the file for every connection: a commit
    // syncs the log once instead of a journal, the file and its folder.
    // Syncing stays full, so a committed line survives a power loss too.
    QSqlQuery journal(m_db);
    if (!journal.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        ZT_LOG(QStringLiteral("Cannot keep a write-ahead log for %1: %2").arg(m_path, journal.lastError().text()),
               "DBService::open", Logger::Warning);
    WalCheckpoints::install(SqliteDirect::handle(m_db));
}

bool DBService::ensureOpen()
{
    open();
    if (m_db.isOpen() || m_db.open())
        return true;
    ZT_LOG(QStringLiteral("Cannot open %1: %2").arg(m_path, m_db.lastError().text()), "DBService::ensureOpen",
           Logger::Critical);
    return false;
}

// The whole pass, every step with the row that records it, is one transaction:
// a step that fails, a full disk or a crash leaves the file as the pass found
// it, and SQLite needs no new space to roll its schema changes back.
void DBService::run()
{
    ZT_SCOPE("DBService::run");
    if (!ensureOpen())
        fail();
    vacuum();

    if (!begin("DBService::run"))
        fail();
    bool ok = false;
    QStringList recorded;
    if (readRecorded(&recorded)) {
        warnUnknown(recorded);
        ok = true;
        for (const auto &migration : m_migrations) {
            // Each recorded row stands for one applied step: two steps share the
            // name "MenuFavoriteMigration", and a file that recorded it once (from
            // before the second existed) still lacks the second step.
            if (recorded.removeOne(migration->name()))
                continue;
            if (!apply(migration.get())) {
                ok = false;
                break;
            }
        }
    }
    if (ok)
        ok = commit("DBService::run");
    if (!ok) {
        rollback("DBService::run");
        fail();
    }
}

void DBService::stop()
{
}

// All or nothing: a half-emptied file would record steps it no longer has.
bool DBService::downAllMigrations()
{
    ZT_SCOPE("DBService::downAllMigrations");
    const char *where = "DBService::downAllMigrations";
    if (!ensureOpen() || !begin(where))
        return false;
    bool ok = true;
    for (auto it = m_migrations.rbegin(); ok && it != m_migrations.rend(); ++it) {
        (*it)->down(m_db);
        // A down() runs on past a missing table or column, but a failing file
        // may have made SQLite end the transaction by itself.
        if (!inTransaction()) {
            ZT_LOG(QStringLiteral("%1: the transaction ended on a failure").arg((*it)->name()), where,
                   Logger::Critical);
            ok = false;
        }
    }
    if (ok) {
        const QStringList left = userTables();
        if (!left.isEmpty()) {
            ZT_LOG(QStringLiteral("Tables left after taking every step down: %1").arg(left.join(QStringLiteral(", "))),
                   where, Logger::Critical);
            ok = false;
        }
    }
    if (ok)
        ok = commit(where);
    if (!ok)
        rollback(where);
    return ok;
}

void DBService::vacuum()
{
    // Compacts only a file with many free pages: rewriting the whole file at
    // every start would make the start grow with the history. It cannot run
    // inside a transaction. A damaged file may show itself here first.
    const QSqlError error = SqliteVacuum::vacuumIfDue(m_db);
    if (error.isValid()) {
        ZT_LOG(QStringLiteral("VACUUM of %1: %2").arg(m_path, error.text()), "DBService::vacuum",
               isDamage(error) ? Logger::Critical : Logger::Warning);
    }
}

bool DBService::begin(const char *where)
{
    // Takes the write lock at once, so no other connection writes between the
    // reading of the recorded names and the last step.
    QSqlQuery query(m_db);
    if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    ZT_LOG(QStringLiteral("Cannot begin a transaction on %1: %2").arg(m_path, query.lastError().text()), where,
           Logger::Critical);
    return false;
}

bool DBService::commit(const char *where)
{
    if (m_db.commit())
        return true;
    ZT_LOG(QStringLiteral("Cannot commit to %1: %2").arg(m_path, m_db.lastError().text()), where, Logger::Critical);
    return false;
}

void DBService::rollback(const char *where)
{
    // After a full disk or an I/O error SQLite may have rolled back by itself.
    if (!m_db.rollback() && inTransaction())
        ZT_LOG(QStringLiteral("Cannot roll back %1: %2").arg(m_path, m_db.lastError().text()), where,
               Logger::Critical);
}

bool DBService::inTransaction()
{
    // A BEGIN succeeds only outside a transaction; the one it opens is closed again.
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("BEGIN")))
        return true;
    m_db.rollback();
    return false;
}

QStringList DBService::userTables()
{
    QStringList names;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE ? ORDER BY name"));
    query.addBindValue(QStringLiteral("table"));
    query.addBindValue(QStringLiteral("sqlite_%"));
    if (!query.exec())
        return {QStringLiteral("(cannot list: %1)").arg(query.lastError().text())};
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Only a file without the table is a new one; any other failure to read it
// must not be taken for one, or the steps would be applied over its data.
bool DBService::readRecorded(QStringList *names)
{
    const char *where = "DBService::readRecorded";
    const auto failed = [&](const QSqlError &error) {
        ZT_LOG(QStringLiteral("Cannot read the applied migrations of %1: %2").arg(m_path, error.text()), where,
               Logger::Critical);
        return false;
    };

    QSqlQuery probe(m_db);
    // A damaged file fails here already; binding to a statement that was never
    // prepared would only report a parameter count mismatch.
    if (!probe.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ?")))
        return failed(probe.lastError());
    probe.addBindValue(QStringLiteral("table"));
    probe.addBindValue(kMigrationsTable);
    if (!probe.exec() || !probe.next())
        return failed(probe.lastError());
    if (probe.value(0).toInt() == 0)
        return true;

    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT name FROM migrations ORDER BY id")))
        return failed(query.lastError());
    while (query.next())
        names->append(query.value(0).toString());
    if (query.lastError().isValid())
        return failed(query.lastError());

    // A file opened read-only reads like any other and refuses every write;
    // a write that changes nothing finds that out before the terminal starts on it.
    QSqlQuery write(m_db);
    if (!write.exec(QStringLiteral("DELETE FROM migrations WHERE 0"))) {
        ZT_LOG(QStringLiteral("%1 cannot be written: %2").arg(m_path, write.lastError().text()), where,
               Logger::Critical);
        return false;
    }
    return true;
}

void DBService::warnUnknown(const QStringList &recorded)
{
    QSet<QString> known;
    for (const auto &migration : m_migrations)
        known.insert(migration->name());
    QStringList unknown;
    for (const QString &name : recorded) {
        if (!known.contains(name) && !unknown.contains(name))
            unknown << name;
    }
    if (!unknown.isEmpty())
        ZT_LOG(QStringLiteral("%1 records migrations this build does not know: %2")
                   .arg(m_path, unknown.join(QStringLiteral(", "))),
               "DBService::warnUnknown", Logger::Warning);
}

bool DBService::apply(IMigration *migration)
{
    const QString name = migration->name();
    if (!migration->up(m_db)) {
        ZT_LOG(QStringLiteral("%1 failed, the pass is rolled back").arg(name), "DBService::apply", Logger::Critical);
        return false;
    }
    QSqlQuery insert(m_db);
    if (insert.prepare(QStringLiteral("INSERT INTO migrations (name) VALUES (?)"))) {
        insert.addBindValue(name);
        if (insert.exec())
            return true;
    }
    ZT_LOG(QStringLiteral("Cannot record %1: %2").arg(name, insert.lastError().text()), "DBService::apply",
           Logger::Critical);
    return false;
}

void DBService::fail()
{
    // A pass that ran out of room says so, with the room it needs.
    const QString full = DiskSpace::fullDiskText(QFileInfo(m_path).absolutePath());
    UserMessage::critical(QObject::tr("Ошибка"),
                          full.isEmpty() ? QObject::tr("Неудалось привести базу данных в актуальное состояние") : full);
    throw AppException();
}
