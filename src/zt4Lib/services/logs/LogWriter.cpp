#include "LogWriter.h"

#include "InitLogMigration.h"
#include "UnsentLogsIndexMigration.h"
#include "SecretScrubber.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/PrivateFiles.h"
#include "db/SqliteVacuum.h"
#include "db/ThreadStorage.h"

#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

thread_local int busyDepth = 0;

// Marks the calling thread as working on the log database for its lifetime.
class BusyScope
{
public:
    BusyScope() { ++busyDepth; }
    ~BusyScope() { --busyDepth; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

void insert(const QSqlDatabase &db, const QString &str, const QString &className, const QString &functionName,
            int lineNumber, int lvl)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO logs (timestamp, level, message, file, line, function, is_sync) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 0)"));
    query.addBindValue(QDateTime::currentSecsSinceEpoch());
    query.addBindValue(lvl);
    query.addBindValue(SecretScrubber::scrub(str));
    query.addBindValue(className);
    query.addBindValue(lineNumber);
    // NOT NULL column: a missing function name is empty text.
    query.addBindValue(functionName.isNull() ? QStringLiteral("") : functionName);
    // A record that cannot be stored is lost; saying so would only store another.
    query.exec();
}

} // namespace

LogWriter::LogWriter(QObject *parent)
    : QObject(parent)
{
    m_migrations.push_back(std::make_unique<InitLogMigration>());
    m_migrations.push_back(std::make_unique<UnsentLogsIndexMigration>());
}

LogWriter::~LogWriter() = default;

QString LogWriter::databasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs.db");
}

QString LogWriter::join(const QList<int> &numbers, const QString &separator)
{
    QStringList texts;
    texts.reserve(numbers.size());
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(separator);
}

bool LogWriter::isBusy()
{
    return busyDepth > 0;
}

void LogWriter::start()
{
    ZT_SCOPE("LogWriter::start");
    BusyScope busy;
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setHostName(QStringLiteral("zentor"));
    // Created for the owner alone before SQLite makes it with the default mode.
    PrivateFiles::makeDatabase(databasePath());
    db.setDatabaseName(databasePath());
    ThreadStorage::instance()->setLogDatabase(db);

    if (!db.open())
        return;
    // A write-ahead log, synced at its checkpoints only (each connection
    // says so for itself): a record costs no disk sync, and a power loss
    // takes at most the last records, never the file.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // Compacted only when many pages are free: a full rewrite at every start grows with the history.
    SqliteVacuum::vacuumIfDue(db);

    QStringList applied;
    {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT * FROM migrations"))) {
            while (query.next())
                applied << query.value(QStringLiteral("name")).toString();
        }
    }

    for (size_t i = 0; i < m_migrations.size(); ++i) {
        IMigration *migration = m_migrations[i].get();
        if (applied.contains(migration->name()))
            continue;
        if (migration->up(db)) {
            QSqlQuery record(db);
            record.prepare(QStringLiteral("INSERT INTO migrations (name) VALUES (?)"));
            record.addBindValue(migration->name());
            record.exec();
            continue;
        }
        // Take back what this start applied, the failed step included, and stop.
        for (size_t j = i + 1; j-- > 0;) {
            if (!applied.contains(m_migrations[j]->name()))
                m_migrations[j]->down(db);
        }
        break;
    }
}

void LogWriter::clear()
{
    BusyScope busy;
    const QSqlDatabase db = ThreadStorage::instance()->logDatabase();
    for (auto it = m_migrations.rbegin(); it != m_migrations.rend(); ++it)
        (*it)->down(db);
}

QFuture<QList<LogRecord>> LogWriter::read(int limit)
{
    return PoolWork::run(QThreadPool::globalInstance(), [limit]() {
        BusyScope busy;
        QList<LogRecord> records;
        QSqlQuery query(ThreadStorage::instance()->logDatabase());
        query.prepare(QStringLiteral("SELECT * FROM logs WHERE is_sync = 0 LIMIT ?"));
        query.addBindValue(limit);
        if (!query.exec())
            return records;
        while (query.next()) {
            LogRecord r;
            r.id = query.value(QStringLiteral("id")).toInt();
            r.timestamp = query.value(QStringLiteral("timestamp")).toLongLong();
            r.level = query.value(QStringLiteral("level")).toInt();
            r.message = query.value(QStringLiteral("message")).toString();
            r.file = query.value(QStringLiteral("file")).toString();
            r.line = query.value(QStringLiteral("line")).toLongLong();
            r.function = query.value(QStringLiteral("function")).toString();
            r.isSync = query.value(QStringLiteral("is_sync")).toInt() != 0;
            records << r;
        }
        return records;
    });
}

void LogWriter::write(const QString &str, const QString &className, const QString &functionName, int lineNumber,
                      int lvl)
{
    if (str.isEmpty())
        return;
    QThreadPool::globalInstance()->start([str, className, functionName, lineNumber, lvl]() {
        BusyScope busy;
        insert(ThreadStorage::instance()->logDatabase(), str, className, functionName, lineNumber, lvl);
    });
}

void LogWriter::writeNow(const QString &str, const QString &className, const QString &functionName,
                         int lineNumber, int lvl)
{
    if (str.isEmpty())
        return;
    BusyScope busy;
    insert(ThreadStorage::instance()->logDatabase(), str, className, functionName, lineNumber, lvl);
}

VoidFuture LogWriter::synced(const QList<int> &ids)
{
    if (ids.isEmpty())
        return QtFuture::makeReadyFuture();
    return PoolWork::run(QThreadPool::globalInstance(), [ids]() {
        BusyScope busy;
        QStringList marks;
        for (qsizetype i = 0; i < ids.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery query(ThreadStorage::instance()->logDatabase());
        query.prepare(QStringLiteral("UPDATE logs SET is_sync = 1 WHERE id IN (%1) ").arg(marks.join(QLatin1Char(','))));
        for (int id : ids)
            query.addBindValue(id);
        // Rows left unmarked are simply offered again at the next upload.
        query.exec();
    });
}
