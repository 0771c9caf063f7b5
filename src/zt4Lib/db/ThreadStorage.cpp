#include "ThreadStorage.h"

#include "PreparedQueries.h"
#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqliteDirect.h"
#include "db/WalCheckpoints.h"
#include "db/WriteTurn.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadStorage>

#include <memory>
#include <utility>

#include <sqlite3.h>

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

// A thread's connection, closed and taken out of the connection list when its
// thread ends: the list alone would keep its file handles open for the life
// of the process, one more set for every pool thread that ever ran.
struct ThreadConnection
{
    // A statement kept prepared, whether a read of its rows is under way, and when it was last used.
    struct Prepared
    {
        QSqlQuery query;
        bool busy = false;
        quint64 used = 0;
    };

    explicit ThreadConnection(QSqlDatabase connection)
        : db(std::move(connection))
    {
    }
    ~ThreadConnection()
    {
        // The statements go before their connection, or it would stay in use.
        dropStatements();
        const QString name = db.connectionName();
        db.close();
        db = QSqlDatabase();
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
    }
    ThreadConnection(const ThreadConnection &) = delete;
    ThreadConnection &operator=(const ThreadConnection &) = delete;

    void dropStatements()
    {
        prepared.clear();
        direct.clear();
    }

    QSqlDatabase db;
    QHash<QString, std::shared_ptr<Prepared>> prepared;
    QHash<QString, std::shared_ptr<PreparedQueries::Direct::Kept>> direct;
    // Counts uses, so that a full store lets go of its least recently used statement.
    quint64 uses = 0;
};

// A savepoint inside a flow's transaction journals the pages it changes; past
// SQLite's small threshold that journal is a temporary file written page by
// page. A pool connection keeps it in memory: it never outlives the
// transaction, so nothing of what a crash leaves behind changes.
void keepJournalsInMemory(const QSqlDatabase &db)
{
    if (db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

// Statements kept per thread and kind: enough for every list's reload and
// every flow's reads and writes, bounded against texts made up per call.
constexpr qsizetype kKeptStatements = 64;

// Makes room for one more statement: the least recently used one not in use goes.
template <typename Entry>
void makeRoom(QHash<QString, std::shared_ptr<Entry>> &kept)
{
    if (kept.size() < kKeptStatements)
        return;
    auto oldest = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (!it.value()->busy && (oldest == kept.end() || it.value()->used < oldest.value()->used))
            oldest = it;
    }
    if (oldest != kept.end())
        kept.erase(oldest);
}

// Hold pointers: the storage deletes them when their thread ends.
QThreadStorage<ThreadConnection *> storageDatabases;
QThreadStorage<ThreadConnection *> storageLogDatabases;
// Holds pointers: the storage deletes the manager when its thread ends.
QThreadStorage<QNetworkAccessManager *> storageQnam;

QString threadNumber()
{
    return QString::number(quint64(quintptr(QThread::currentThread())));
}

} // namespace

Q_GLOBAL_STATIC(ThreadStorage, threadStorage)

ThreadStorage::ThreadStorage(QObject *parent)
    : QObject(parent)
{
}

ThreadStorage *ThreadStorage::instance()
{
    return threadStorage();
}

bool ThreadStorage::isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString ThreadStorage::databaseConnectionName()
{
    return isGuiThread() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : threadNumber();
}

QString ThreadStorage::logConnectionName()
{
    return QStringLiteral("log-%1").arg(threadNumber());
}

ThreadStorage::Settings ThreadStorage::settingsOf(const QSqlDatabase &db)
{
    return Settings{db.hostName(), db.port(), db.databaseName(), db.userName(), db.password(), db.connectOptions()};
}

void ThreadStorage::setDatabase(const QSqlDatabase &db)
{
    const Settings settings = settingsOf(db);
    QWriteLocker locker(&m_lock);
    m_main = settings;
}

void ThreadStorage::setLogDatabase(const QSqlDatabase &db)
{
    const Settings settings = settingsOf(db);
    QWriteLocker locker(&m_lock);
    m_log = settings;
}

ThreadStorage::Settings ThreadStorage::mainSettings() const
{
    QReadLocker locker(&m_lock);
    return m_main;
}

ThreadStorage::Settings ThreadStorage::logSettings() const
{
    QReadLocker locker(&m_lock);
    return m_log;
}

QSqlDatabase ThreadStorage::openConnection(const QString &name, const Settings &settings)
{
    // A connection of this name was left by an ended thread whose QThread sat at
    // the same address; its handles died with that thread.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
    db.setHostName(settings.hostName);
    db.setDatabaseName(settings.databaseName);
    // A file that cannot be opened shows itself at the first statement.
    db.open();
    WriteTurn::install(SqliteDirect::handle(db));
    WalCheckpoints::install(SqliteDirect::handle(db));
    return db;
}

QSqlDatabase ThreadStorage::database()
{
    if (isGuiThread())
        return QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), true);

    const Settings settings = mainSettings();
    if (!storageDatabases.hasLocalData()) {
        storageDatabases.setLocalData(new ThreadConnection(openConnection(threadNumber(), settings)));
        keepJournalsInMemory(storageDatabases.localData()->db);
        return storageDatabases.localData()->db;
    }
    QSqlDatabase &db = storageDatabases.localData()->db;
    if (db.databaseName() == settings.databaseName && db.hostName() == settings.hostName)
        return db;
    // The point database moved: reopen this thread's connection, under its name, on the new file.
    storageDatabases.localData()->dropStatements();
    db.close();
    db.setHostName(settings.hostName);
    db.setDatabaseName(settings.databaseName);
    db.open();
    WriteTurn::install(SqliteDirect::handle(db));
    WalCheckpoints::install(SqliteDirect::handle(db));
    keepJournalsInMemory(db);
    return db;
}

QSqlDatabase ThreadStorage::logDatabase()
{
    if (!storageLogDatabases.hasLocalData()) {
        storageLogDatabases.setLocalData(new ThreadConnection(openConnection(logConnectionName(), logSettings())));
        // A wait for the log's lock is no write the received road gives way to.
        WriteTurn::install(SqliteDirect::handle(storageLogDatabases.localData()->db), WriteTurn::kTimeoutMs, false);
        // Log records are synced at the log's checkpoints only (see LogWriter::start).
        QSqlQuery(storageLogDatabases.localData()->db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    return storageLogDatabases.localData()->db;
}

QNetworkAccessManager *ThreadStorage::qnam()
{
    if (isGuiThread())
        return new QNetworkAccessManager();
    if (!storageQnam.hasLocalData())
        storageQnam.setLocalData(new QNetworkAccessManager());
    return storageQnam.localData();
}

bool ThreadStorage::hasDatabase() const
{
    return storageDatabases.hasLocalData();
}

bool ThreadStorage::hasLogDatabase() const
{
    return storageLogDatabases.hasLocalData();
}

bool ThreadStorage::isLogDatabaseSet() const
{
    return !logSettings().databaseName.isEmpty();
}

bool ThreadStorage::hasQnam() const
{
    return storageQnam.hasLocalData();
}

void PreparedQueries::read(const QString &sql, const QVariantList &values,
                           const std::function<void(QSqlQuery &)> &read)
{
    ThreadStorage *storage = ThreadStorage::instance();
    if (!storage || ThreadStorage::isGuiThread()) {
        QSqlQuery query = AsyncSQLQuery::execHere(sql, values);
        read(query);
        return;
    }
    const QSqlDatabase db = storage->database();
    ThreadConnection *connection = storageDatabases.localData();
    auto &kept = connection->prepared;
    std::shared_ptr<ThreadConnection::Prepared> statement = kept.value(sql);
    if (statement && statement->busy) {
        QSqlQuery query = AsyncSQLQuery::execHere(sql, values);
        read(query);
        return;
    }
    if (!statement) {
        makeRoom(kept);
        // Made on this thread's connection (a QSqlQuery made without one would take the GUI thread's).
        statement = std::make_shared<ThreadConnection::Prepared>(ThreadConnection::Prepared{QSqlQuery(db)});
        // Otherwise the kept statement would hold a copy of every row of its last read until its next.
        statement->query.setForwardOnly(true);
        // The driver's parse error is the useful text for a statement that cannot be prepared.
        if (!statement->query.prepare(sql))
            throw DBException(statement->query.lastError());
        kept.insert(sql, statement);
    }
    statement->used = ++connection->uses;
    QSqlQuery &query = statement->query;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        const QSqlError failure = query.lastError();
        query.finish();
        kept.remove(sql);
        throw DBException(failure);
    }
    statement->busy = true;
    try {
        read(query);
    } catch (...) {
        query.finish();
        statement->busy = false;
        throw;
    }
    query.finish();
    statement->busy = false;
}

struct PreparedQueries::Direct::Kept
{
    SqliteDirect::Statement statement;
    bool busy = false;
    quint64 used = 0;
};

PreparedQueries::Direct::Direct(sqlite3_stmt *statement, std::shared_ptr<Kept> kept, std::shared_ptr<void> owner)
    : m_statement(statement)
    , m_kept(std::move(kept))
    , m_owner(std::move(owner))
{
}

PreparedQueries::Direct::Direct(Direct &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
    , m_kept(std::move(other.m_kept))
    , m_owner(std::move(other.m_owner))
{
}

PreparedQueries::Direct::~Direct()
{
    if (!m_kept)
        return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_kept->busy = false;
}

PreparedQueries::Direct PreparedQueries::direct(sqlite3 *db, const QString &sql)
{
    const auto alone = [db, &sql] {
        SqliteDirect::Statement fresh = SqliteDirect::prepare(db, sql);
        SqliteDirect::endReadsBefore(db, fresh.get());
        sqlite3_stmt *statement = fresh.get();
        std::shared_ptr<void> owner(fresh.release(), [](void *prepared) {
            SqliteDirect::Finalizer()(static_cast<sqlite3_stmt *>(prepared));
        });
        return Direct(statement, nullptr, std::move(owner));
    };
    ThreadStorage *storage = ThreadStorage::instance();
    if (!storage || ThreadStorage::isGuiThread() || !storageDatabases.hasLocalData())
        return alone();
    ThreadConnection *connection = storageDatabases.localData();
    // Kept only on this thread's own connection to the point database, which drops them when it closes.
    if (SqliteDirect::handle(connection->db) != db)
        return alone();
    auto &kept = connection->direct;
    std::shared_ptr<Direct::Kept> statement = kept.value(sql);
    if (statement && statement->busy)
        return alone();
    if (!statement) {
        makeRoom(kept);
        statement = std::make_shared<Direct::Kept>();
        statement->statement = SqliteDirect::prepare(db, sql);
        kept.insert(sql, statement);
    }
    statement->used = ++connection->uses;
    statement->busy = true;
    sqlite3_stmt *prepared = statement->statement.get();
    SqliteDirect::endReadsBefore(db, prepared);
    return Direct(prepared, std::move(statement), nullptr);
}
