#include "DeviceService.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqliteDirect.h"
#include "db/ThreadStorage.h"
#include "entities/CalculateScores.h"
#include "entities/DatabaseTask.h"
#include "entities/ITask.h"
#include "entities/TaskFactory.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QThreadPool>

#include <sqlite3.h>

#include <climits>
#include <memory>

namespace {

const QString kListTables = QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'");

QJsonArray tableNamesOf(bool logs)
{
    QSqlQuery query = logs ? AsyncSQLQuery::logExec(kListTables).result() : AsyncSQLQuery::execHere(kListTables);
    QJsonArray names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

// The outcome of a typed statement, read on the thread that ran it.
struct ConsoleOutcome
{
    bool ok = false;
    DBTableViewModel::Result result;
    QString lastError;
    QString description;
    // The statement left a transaction open: it was rolled back.
    bool rolledBack = false;
    // It ran past its bound and was stopped.
    bool interrupted = false;
};

// Whether a statement leaves the database as it is (a failing one counts as reading:
// the run reports its error).
bool readsOnly(sqlite3 *db, const QString &sql)
{
    if (!db)
        return true;
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return true;
    }
    const bool reads = sqlite3_stmt_readonly(statement) != 0;
    sqlite3_finalize(statement);
    return reads;
}

// Stops the statements of one connection once a deadline has passed, for its own life.
class ConsoleWatch
{
public:
    ConsoleWatch(sqlite3 *db, int ms) : m_db(db), m_deadline(ms)
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 1000, &ConsoleWatch::check, this);
    }
    ~ConsoleWatch()
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    ConsoleWatch(const ConsoleWatch &) = delete;
    ConsoleWatch &operator=(const ConsoleWatch &) = delete;

    bool fired() const { return m_fired; }

private:
    static int check(void *self)
    {
        auto *watch = static_cast<ConsoleWatch *>(self);
        watch->m_fired = watch->m_fired || watch->m_deadline.hasExpired();
        return watch->m_fired ? 1 : 0;
    }

    sqlite3 *m_db;
    QDeadlineTimer m_deadline;
    bool m_fired = false;
};

// Pragmas that only read: bare, or with the name of what they describe in brackets.
bool readingPragma(const QString &upper)
{
    static const QRegularExpression pragma(
        QStringLiteral(R"(^(?:EXPLAIN\s+(?:QUERY\s+PLAN\s+)?)?PRAGMA\s+(?:\w+\s*\.\s*)?(\w+)\s*(.*?)\s*;?\s*$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pragma.match(upper);
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1).toLower();
    const QString rest = match.captured(2);
    static const QStringList described = {
        QStringLiteral("table_info"),   QStringLiteral("table_xinfo"),       QStringLiteral("table_list"),
        QStringLiteral("index_info"),   QStringLiteral("index_xinfo"),       QStringLiteral("index_list"),
        QStringLiteral("foreign_key_list"), QStringLiteral("foreign_key_check"), QStringLiteral("integrity_check"),
        QStringLiteral("quick_check"),
    };
    // Read bare; several of them set or act when given a value.
    static const QStringList settings = {
        QStringLiteral("application_id"), QStringLiteral("auto_vacuum"),      QStringLiteral("busy_timeout"),
        QStringLiteral("cache_size"),     QStringLiteral("cache_spill"),      QStringLiteral("cell_size_check"),
        QStringLiteral("collation_list"), QStringLiteral("compile_options"),  QStringLiteral("data_version"),
        QStringLiteral("database_list"),  QStringLiteral("defer_foreign_keys"), QStringLiteral("encoding"),
        QStringLiteral("foreign_keys"),   QStringLiteral("freelist_count"),   QStringLiteral("function_list"),
        QStringLiteral("journal_mode"),   QStringLiteral("journal_size_limit"), QStringLiteral("locking_mode"),
        QStringLiteral("max_page_count"), QStringLiteral("mmap_size"),        QStringLiteral("module_list"),
        QStringLiteral("page_count"),     QStringLiteral("page_size"),        QStringLiteral("pragma_list"),
        QStringLiteral("query_only"),     QStringLiteral("recursive_triggers"), QStringLiteral("schema_version"),
        QStringLiteral("secure_delete"),  QStringLiteral("synchronous"),      QStringLiteral("temp_store"),
        QStringLiteral("user_version"),   QStringLiteral("wal_autocheckpoint"), QStringLiteral("writable_schema"),
    };
    if (rest.isEmpty())
        return described.contains(name) || settings.contains(name);
    static const QRegularExpression bracketed(QStringLiteral(R"(^\(\s*[^()=;]*\)$)"));
    return described.contains(name) && bracketed.match(rest).hasMatch();
}

// Rolls back a transaction the statement left open on the console's connection.
bool rollBackOpen(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    if (!sqlite || sqlite3_get_autocommit(sqlite) != 0)
        return false;
    QSqlQuery rollback(db);
    rollback.exec(QStringLiteral("ROLLBACK"));
    return true;
}

} // namespace

DeviceService::DeviceService(QObject *parent)
    : IService(parent)
    , m_taskNames{TasksName::DATABASE, TasksName::CALCULCATION, TasksName::LIST}
    , m_modeNames{ModeName::ONETHREAD, ModeName::MANYTHREAD}
{
    m_consolePool.setMaxThreadCount(1);
    m_consolePool.setExpiryTimeout(-1);
}

DeviceService::~DeviceService()
{
    m_consolePool.waitForDone();
}

void DeviceService::setIsSqlQuerySuccess(bool value)
{
    m_isSqlQuerySuccess = value;
    Q_EMIT isSqlQuerySuccessChanged();
}

void DeviceService::setSqlQueryError(const QString &value)
{
    m_sqlQueryError = value;
    Q_EMIT sqlQueryErrorChanged();
}

// --- Console ------------------------------------------------------------------

void DeviceService::run()
{
    const QFuture<QJsonArray> main = AsyncSQLQuery::offGuiThread([]() { return tableNamesOf(false); });
    AsyncSQLQuery::applyOnGuiThread(this, main, [](DeviceService *service, const QJsonArray &names) {
        for (const QJsonValue &name : names)
            service->m_tableNames.append(name);
        Q_EMIT service->tableNamesChanged();
        // The log database next; it stays unlisted when the point database cannot be listed.
        const QFuture<QJsonArray> logs = AsyncSQLQuery::offGuiThread([]() { return tableNamesOf(true); });
        AsyncSQLQuery::applyOnGuiThread(service, logs, [](DeviceService *s, const QJsonArray &logNames) {
            for (const QJsonValue &name : logNames)
                s->m_logsDBColumns.append(name);
            Q_EMIT s->logsDBColumnsChanged();
        }).onFailed([]() {});
    }).onFailed([]() {});
}

void DeviceService::stop()
{
}

QString DeviceService::consoleRefusal(const QString &query)
{
    // The words as SQLite reads them: comments, case and line breaks do not hide them.
    QString text = query;
    static const QRegularExpression comments(QStringLiteral(R"(--[^\n]*|/\*.*?(\*/|$))"),
                                             QRegularExpression::DotMatchesEverythingOption);
    text.replace(comments, QStringLiteral(" "));
    text = text.simplified().toUpper();
    static const QRegularExpression files(QStringLiteral(R"(^(EXPLAIN\s+(QUERY\s+PLAN\s+)?)?(ATTACH|DETACH)\b)"));
    static const QRegularExpression vacuumInto(QStringLiteral(R"(^(EXPLAIN\s+(QUERY\s+PLAN\s+)?)?VACUUM\b.*\bINTO\b)"));
    if (text.contains(files) || text.contains(vacuumInto))
        return tr("ATTACH, DETACH и VACUUM INTO в консоли не выполняются");
    // A pragma acts as it is prepared: one that sets is refused before the driver sees it.
    static const QRegularExpression pragma(QStringLiteral(R"(^(EXPLAIN\s+(QUERY\s+PLAN\s+)?)?PRAGMA\b)"));
    if (text.contains(pragma) && !readingPragma(text))
        return tr("В консоли выполняются только читающие PRAGMA");
    return QString();
}

void DeviceService::showConsoleFailure(const QString &text)
{
    m_isSqlQuerySuccess = false;
    m_sqlQueryError = text;
    m_sqlQueryResultViewModel.clear();
    Q_EMIT isSqlQuerySuccessChanged();
    Q_EMIT sqlQueryErrorChanged();
}

QFuture<void> DeviceService::executeSqlQuery(const QString &query)
{
    if (!inServiceMenu(QJSValue(), "executeSqlQuery")) {
        showConsoleFailure(tr("Недостаточно прав"));
        return QtFuture::makeReadyFuture();
    }
    const QString refusal = consoleRefusal(query);
    if (!refusal.isEmpty()) {
        ZT_LOG(QStringLiteral("console statement refused"), "executeSqlQuery", Logger::Warning);
        showConsoleFailure(refusal);
        return QtFuture::makeReadyFuture();
    }
    // Run as typed otherwise: the console is the service engineer's own tool.
    const ConsoleBounds bounds = m_consoleBounds;
    const QFuture<ConsoleOutcome> outcome = PoolWork::run(&m_consolePool, [query, bounds]() {
        ConsoleOutcome out;
        const QSqlDatabase db = ThreadStorage::instance()->database();
        sqlite3 *handle = SqliteDirect::handle(db);
        {
            const ConsoleWatch watch(handle, readsOnly(handle, query) ? bounds.readMs : bounds.writeMs);
            try {
                QSqlQuery executed = AsyncSQLQuery::execHere(query);
                out.result = DBTableViewModel::readResult(executed, bounds.maxRows);
                out.lastError = executed.lastError().text();
                out.ok = true;
                executed.finish();
            } catch (const AppException &e) {
                out.description = e.description();
            }
            out.interrupted = watch.fired();
        }
        out.rolledBack = rollBackOpen(db);
        return out;
    });
    return AsyncSQLQuery::applyOnGuiThread(this, outcome, [bounds](DeviceService *s, const ConsoleOutcome &out) {
        if (out.interrupted) {
            ZT_LOG(QStringLiteral("console statement interrupted"), "executeSqlQuery", Logger::Warning);
            s->showConsoleFailure(tr("Запрос прерван: он выполнялся слишком долго"));
            return;
        }
        if (out.rolledBack) {
            ZT_LOG(QStringLiteral("console transaction rolled back"), "executeSqlQuery", Logger::Warning);
            s->showConsoleFailure(tr("Открытая транзакция отменена"));
            return;
        }
        if (out.ok) {
            s->m_resultQueryError = out.lastError;
            s->m_isSqlQuerySuccess = true;
            s->m_sqlQueryError.clear();
            if (out.result.more)
                s->m_sqlQueryError = tr("Показано строк: %1, остальные не выведены")
                                         .arg(QLocale(QLocale::Russian, QLocale::Russia).toString(bounds.maxRows));
            s->m_sqlQueryResultViewModel.setModelData(out.result.rows, out.result.columns);
        } else {
            s->m_isSqlQuerySuccess = false;
            s->m_sqlQueryError = QStringLiteral("%1 %2").arg(out.description, s->m_resultQueryError);
            s->m_sqlQueryResultViewModel.clear();
        }
        Q_EMIT s->isSqlQuerySuccessChanged();
        Q_EMIT s->sqlQueryErrorChanged();
    });
}

// --- Benchmark ----------------------------------------------------------------

void DeviceService::launchTest(QJSValue cb)
{
    if (m_testRunning)
        return;
    m_testRunning = true;
    ++m_test;
    m_testFailed = false;
    DatabaseTask::init();
    // Unsignalled: a bound view keeps the last rows until the first mode of this test ends.
    m_threadInfo = QJsonArray();
    m_taskQueue.clear();
    m_totalScore = 0;
    m_modeQueue.clear();
    // Nothing of an earlier, failed test joins this one.
    m_modeScore = 0;
    m_modeRow = QJsonObject();
    m_stageResults.clear();
    m_taskQueue = m_taskNames;
    m_modeQueue = m_modeNames;
    repeate(cb);
}

void DeviceService::repeate(const QJSValue &cb)
{
    m_stageTimer.start();
    const QString taskName = m_taskQueue.first();
    const QString mode = m_modeQueue.first();
    if (mode == ModeName::MANYTHREAD) {
        m_threadsInStage = QThreadPool::globalInstance()->maxThreadCount();
        m_countThread = m_threadsInStage;
        Q_EMIT countThreadChanged();
    } else {
        m_threadsInStage = 1;
    }
    const quint64 test = m_test;
    for (int i = 0; i < m_threadsInStage; ++i) {
        // Shared with the pool job: the task goes when the later of the two lets go.
        std::shared_ptr<ITask> task(TaskFactory::create(taskName));
        const QFuture<TaskResult> done =
            PoolWork::run(QThreadPool::globalInstance(), [task, i]() { return task->run(i); });
        auto *watcher = new QFutureWatcher<TaskResult>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, test, cb]() {
            QFuture<TaskResult> future = watcher->future();
            watcher->deleteLater();
            try {
                future.waitForFinished(); // rethrows the task's failure
            } catch (const AppException &e) {
                stageFailure(test, e, cb);
                return;
            } catch (...) {
                stageFailure(test, AppException(), cb);
                return;
            }
            if (future.resultCount() > 0)
                stageResult(test, future.result(), cb);
        });
        watcher->setFuture(done);
    }
}

void DeviceService::stageResult(quint64 test, const TaskResult &result, const QJSValue &cb)
{
    if (test != m_test || m_testFailed)
        return;
    m_stageResults.append(result);
    if (m_stageResults.size() == m_threadsInStage)
        finishedAllTask(cb);
}

void DeviceService::stageFailure(quint64 test, const AppException &e, const QJSValue &cb)
{
    if (test != m_test)
        return;
    m_testFailed = true;
    m_taskQueue.clear();
    m_stageResults.clear();
    DatabaseTask::clear();
    m_testRunning = false;
    AsyncSQLQuery::logFailure(e, ZT_FILE, "launchTest", __LINE__);
    QJSValue callback = cb;
    if (callback.isCallable())
        callback.call({QJSValue(e.message()), QJSValue(e.description())});
}

void DeviceService::finishedAllTask(const QJSValue &cb)
{
    const qint64 elapsed = m_stageTimer.elapsed();
    QMap<QString, qint64> sums;
    for (const TaskResult &result : std::as_const(m_stageResults))
        sums[result.taskName] += result.value;
    m_stageResults.clear();
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const int score = CalculateScores::calculateScore(int(qMin<qint64>(elapsed, INT_MAX)), m_threadsInStage);
        m_modeRow[QStringLiteral("name")] = m_threadsInStage == 1 ? tr("Один поток") : tr("Много потоков");
        if (it.key() == TasksName::DATABASE) {
            m_modeRow[QStringLiteral("db_test")] = it.value();
            m_modeScore += it.value();
        } else if (it.key() == TasksName::CALCULCATION) {
            m_modeRow[QStringLiteral("calc_test")] = score;
            m_modeScore += score;
        } else if (it.key() == TasksName::LIST) {
            m_modeRow[QStringLiteral("list_test")] = score;
            m_modeScore += score;
        }
    }
    m_taskQueue.removeFirst();
    if (m_taskQueue.isEmpty()) {
        m_modeQueue.removeFirst();
        m_modeRow[QStringLiteral("full")] = m_modeScore;
        m_threadInfo.append(m_modeRow);
        Q_EMIT threadInfoChanged();
        m_totalScore += int(m_modeScore);
        Q_EMIT totalScoreChanged();
        m_modeRow = QJsonObject();
        m_modeScore = 0;
        if (m_modeQueue.isEmpty()) {
            m_testRunning = false;
            DatabaseTask::clear();
            QJSValue callback = cb;
            if (callback.isCallable())
                callback.call();
            return;
        }
        m_taskQueue = m_taskNames;
    }
    repeate(cb);
}
