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

#include <QFutureWatcher>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QThreadPool>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    // It would have changed the schema: it was not run.
    bool schemaRefused = false;
    // It would have written one of SQLite's own tables: it was not run.
    bool internalRefused = false;
    // It would have written the terminal's settings or the keys it trusts: it was not run.
    bool configRefused = false;
    // A value it built or read was larger than a cell may be.
    bool cellTooLarge = false;
};

// Pragmas that describe what their argument names, and read only.
const QStringList &describingPragmas()
{
    static const QStringList names = {
        QStringLiteral("table_info"),   QStringLiteral("table_xinfo"),       QStringLiteral("table_list"),
        QStringLiteral("index_info"),   QStringLiteral("index_xinfo"),       QStringLiteral("index_list"),
        QStringLiteral("foreign_key_list"), QStringLiteral("foreign_key_check"), QStringLiteral("integrity_check"),
        QStringLiteral("quick_check"),
    };
    return names;
}

// What SQLite makes of a typed text, asked as it prepares it: whether it leaves
// the database as it is, and whether it would change the schema or store code the
// terminal's own statements then run (a trigger, a view). The words are SQLite's,
// so no spelling hides them.
struct ConsoleStatement
{
    bool readsOnly = true;
    bool changesSchema = false;
    // It writes a table of SQLite's own (sqlite_sequence above all: a counter set to its
    // last value makes every later insert of the terminal fail).
    bool writesInternal = false;
    // It writes the config table: a sender's key planted there is trusted at the next start.
    bool writesConfig = false;
};

bool writesConfig(int action, const char *table)
{
    return (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) && table
        && qstricmp(table, "config") == 0;
}

// While the statement runs: what SQLite does for it (a vacuum's own copy) passes, a write of
// the config table does not, however the statement came to it.
int runningAuthorizer(void *, int action, const char *name, const char *, const char *database, const char *)
{
    const bool copy = database && qstricmp(database, "main") != 0 && qstricmp(database, "temp") != 0;
    return writesConfig(action, name) && !copy ? SQLITE_DENY : SQLITE_OK;
}

int consoleAuthorizer(void *context, int action, const char *name, const char *argument, const char *, const char *)
{
    auto *statement = static_cast<ConsoleStatement *>(context);
    bool schema = false;
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        schema = true;
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // The schema's own table, written by hand; any other of SQLite's own tables is refused
        // apart. SQLite itself keeps them without asking (an insert's counter in sqlite_sequence).
        if (name && QByteArray(name).toLower().startsWith("sqlite_")) {
            schema = QByteArrayList{"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"}
                         .contains(QByteArray(name).toLower());
            statement->writesInternal = statement->writesInternal || !schema;
            if (!schema)
                return SQLITE_DENY;
        }
        if (writesConfig(action, name)) {
            statement->writesConfig = true;
            return SQLITE_DENY;
        }
        break;
    case SQLITE_PRAGMA:
        // One given a value sets it (writable_schema above all), unless it describes what it names.
        schema = argument && !describingPragmas().contains(QString::fromUtf8(name).toLower());
        break;
    default:
        break;
    }
    statement->changesSchema = statement->changesSchema || schema;
    return schema ? SQLITE_DENY : SQLITE_OK;
}

// An authorizer on a connection, for its own life: what it refuses is refused as a statement
// is prepared.
class ConsoleAuthorizer
{
public:
    using Check = int (*)(void *, int, const char *, const char *, const char *, const char *);
    ConsoleAuthorizer(sqlite3 *db, Check check, void *context) : m_db(db)
    {
        if (m_db)
            sqlite3_set_authorizer(m_db, check, context);
    }
    ~ConsoleAuthorizer()
    {
        if (m_db)
            sqlite3_set_authorizer(m_db, nullptr, nullptr);
    }
    ConsoleAuthorizer(const ConsoleAuthorizer &) = delete;
    ConsoleAuthorizer &operator=(const ConsoleAuthorizer &) = delete;

private:
    sqlite3 *m_db;
};

// Prepares every statement of the text once, under the console's authorizer, and runs none.
// A text that fails to prepare for another reason counts as reading: the run reports its error.
ConsoleStatement inspect(sqlite3 *db, const QString &sql)
{
    ConsoleStatement found;
    if (!db)
        return found;
    const ConsoleAuthorizer authorizer(db, &consoleAuthorizer, &found);
    const QByteArray text = sql.toUtf8();
    const char *next = text.constData();
    const char *end = text.constData() + text.size();
    while (next < end) {
        sqlite3_stmt *statement = nullptr;
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, next, int(end - next), &statement, &tail);
        if (statement && !sqlite3_stmt_readonly(statement))
            found.readsOnly = false;
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK || !tail || tail <= next)
            break;
        next = tail;
    }
    return found;
}

// Caps, for its own life, the bytes of any one value the console's statement builds or
// reads and the length of a LIKE or GLOB pattern.
class ConsoleCellCap
{
public:
    ConsoleCellCap(sqlite3 *db, int bytes, int patternBytes) : m_db(db)
    {
        if (m_db) {
            m_previous = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, bytes);
            m_previousPattern = sqlite3_limit(m_db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, patternBytes);
        }
    }
    ~ConsoleCellCap()
    {
        if (m_db) {
            sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, m_previous);
            sqlite3_limit(m_db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, m_previousPattern);
        }
    }
    ConsoleCellCap(const ConsoleCellCap &) = delete;
    ConsoleCellCap &operator=(const ConsoleCellCap &) = delete;

    bool hit() const { return m_db && sqlite3_errcode(m_db) == SQLITE_TOOBIG; }

private:
    sqlite3 *m_db;
    int m_previous = 0;
    int m_previousPattern = 0;
};

// Built-in functions whose work grows with the product of two arguments' sizes. SQLite looks at
// an interrupt only between its steps, and one call is one step, so a write's call could hold
// the write lock far past its bound. On the console's connection each is answered by the
// built-in itself on a private connection of the console's thread, once the product of the sizes
// is within a budget and the statement's deadline has not passed: calls in one row's expression
// follow each other with no step between at which SQLite would look.
class CostlyFunctions
{
public:
    // The flag of the running statement's deadline, or none.
    static void stopOn(const std::atomic<bool> *stopped) { ofThisThread().m_stopped = stopped; }

    // Registers the stand-ins on the console's connection, once per connection.
    static void guard(sqlite3 *db, qint64 budget)
    {
        CostlyFunctions &self = ofThisThread();
        self.m_budget = budget;
        if (!db || db == self.m_guarded || !self.m_private)
            return;
        for (std::size_t i = 0; i < std::size(kFunctions); ++i)
            sqlite3_create_function_v2(db, kFunctions[i].name, kFunctions[i].args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       reinterpret_cast<void *>(i), &CostlyFunctions::call, nullptr, nullptr,
                                       nullptr);
        self.m_guarded = db;
    }

    ~CostlyFunctions()
    {
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_private);
    }

private:
    struct Function
    {
        const char *name;
        int args;
        // The two arguments whose sizes multiply.
        int first;
        int second;
    };
    // like(pattern, text[, escape]) is what `text LIKE pattern` calls.
    static constexpr Function kFunctions[] = {
        {"like", 2, 0, 1},  {"like", 3, 0, 1},  {"glob", 2, 0, 1},  {"instr", 2, 0, 1},
        {"replace", 3, 0, 1}, {"trim", 2, 0, 1}, {"ltrim", 2, 0, 1}, {"rtrim", 2, 0, 1},
        {"json_patch", 2, 0, 1},
    };

    CostlyFunctions() : m_statements(std::size(kFunctions), nullptr)
    {
        if (sqlite3_open_v2(":memory:", &m_private, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
            sqlite3_close(m_private);
            m_private = nullptr;
        }
    }

    static CostlyFunctions &ofThisThread()
    {
        static thread_local CostlyFunctions functions;
        return functions;
    }

    static void call(sqlite3_context *context, int count, sqlite3_value **values)
    {
        CostlyFunctions &self = ofThisThread();
        const auto index = reinterpret_cast<std::size_t>(sqlite3_user_data(context));
        const Function &function = kFunctions[index];
        if (self.m_stopped && self.m_stopped->load()) {
            sqlite3_result_error_code(context, SQLITE_INTERRUPT);
            return;
        }
        const qint64 pairs = qint64(sqlite3_value_bytes(values[function.first]))
            * qint64(sqlite3_value_bytes(values[function.second]));
        if (pairs > self.m_budget) {
            const QByteArray text = QStringLiteral("Аргументы %1() слишком велики для консоли")
                                        .arg(QString::fromLatin1(function.name))
                                        .toUtf8();
            sqlite3_result_error(context, text.constData(), int(text.size()));
            return;
        }
        sqlite3_stmt *&statement = self.m_statements[index];
        if (!statement) {
            QByteArray sql = QByteArray("SELECT ") + function.name + "(?1, ?2";
            if (function.args == 3)
                sql += ", ?3";
            sql += ")";
            if (sqlite3_prepare_v2(self.m_private, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
                sqlite3_result_error(context, sqlite3_errmsg(self.m_private), -1);
                return;
            }
        }
        // The same bound on what it builds as on the console's connection.
        sqlite3_limit(self.m_private, SQLITE_LIMIT_LENGTH, sqlite3_limit(sqlite3_context_db_handle(context),
                                                                          SQLITE_LIMIT_LENGTH, -1));
        sqlite3_limit(self.m_private, SQLITE_LIMIT_LIKE_PATTERN_LENGTH,
                      sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
        for (int i = 0; i < count; ++i)
            sqlite3_bind_value(statement, i + 1, values[i]);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            sqlite3_value *value = sqlite3_column_value(statement, 0);
            sqlite3_result_value(context, value);
            // JSON stays JSON for the function that takes it next.
            if (const unsigned int subtype = sqlite3_value_subtype(value))
                sqlite3_result_subtype(context, subtype);
        } else if (sqlite3_errcode(self.m_private) == SQLITE_TOOBIG)
            sqlite3_result_error_toobig(context);
        else
            sqlite3_result_error(context, sqlite3_errmsg(self.m_private), -1);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    sqlite3 *m_private = nullptr;
    sqlite3 *m_guarded = nullptr;
    qint64 m_budget = 0;
    const std::atomic<bool> *m_stopped = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// Stops the statements of one connection at a deadline, for its own life: a timer of its own
// interrupts the connection from outside, whatever the statement is doing, and the guarded
// functions see the flag before each call.
class ConsoleWatch
{
public:
    ConsoleWatch(sqlite3 *db, int ms)
    {
        CostlyFunctions::stopOn(&m_fired);
        if (!db)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        m_timer = std::thread([this, db, deadline] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_ended.wait_until(lock, deadline, [this] { return m_over; }))
                return;
            m_fired.store(true);
            sqlite3_interrupt(db);
        });
    }
    ~ConsoleWatch()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_over = true;
        }
        m_ended.notify_one();
        // No interrupt reaches a later statement of the connection.
        if (m_timer.joinable())
            m_timer.join();
        CostlyFunctions::stopOn(nullptr);
    }
    ConsoleWatch(const ConsoleWatch &) = delete;
    ConsoleWatch &operator=(const ConsoleWatch &) = delete;

    bool fired() const { return m_fired.load(); }

private:
    std::atomic<bool> m_fired{false};
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_over = false;
    std::thread m_timer;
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
    const QStringList &described = describingPragmas();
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
        const ConsoleStatement statement = inspect(handle, query);
        if (statement.changesSchema || statement.writesInternal || statement.writesConfig) {
            out.schemaRefused = statement.changesSchema;
            out.internalRefused = !statement.changesSchema && statement.writesInternal;
            out.configRefused = !statement.changesSchema && !statement.writesInternal;
            return out;
        }
        CostlyFunctions::guard(handle, bounds.pairBudget);
        {
            const ConsoleWatch watch(handle, statement.readsOnly ? bounds.readMs : bounds.writeMs);
            const ConsoleCellCap cap(handle, bounds.cellBytes, bounds.patternBytes);
            const ConsoleAuthorizer authorizer(handle, &runningAuthorizer, nullptr);
            try {
                QSqlQuery executed = AsyncSQLQuery::execHere(query);
                out.result = DBTableViewModel::readResult(executed, bounds.maxRows, bounds.maxBytes);
                out.lastError = executed.lastError().text();
                // A value past the cap met as the rows are read stops them, as one met at the start does.
                out.cellTooLarge = executed.lastError().isValid() && cap.hit();
                out.ok = true;
                executed.finish();
            } catch (const AppException &e) {
                out.description = e.description();
                out.cellTooLarge = cap.hit();
            }
            // Stopped, not merely ended as the deadline came.
            out.interrupted = watch.fired() && (!out.ok || !out.lastError.trimmed().isEmpty());
        }
        out.rolledBack = rollBackOpen(db);
        return out;
    });
    return AsyncSQLQuery::applyOnGuiThread(this, outcome, [bounds](DeviceService *s, const ConsoleOutcome &out) {
        if (out.schemaRefused) {
            ZT_LOG(QStringLiteral("console statement refused: it changes the schema"), "executeSqlQuery",
                   Logger::Warning);
            s->showConsoleFailure(tr("Изменение схемы базы (CREATE, DROP, ALTER, триггеры, представления) "
                                     "в консоли не выполняется"));
            return;
        }
        if (out.internalRefused) {
            ZT_LOG(QStringLiteral("console statement refused: it writes a table of SQLite's own"), "executeSqlQuery",
                   Logger::Warning);
            s->showConsoleFailure(tr("Служебные таблицы SQLite (sqlite_*) в консоли не изменяются"));
            return;
        }
        if (out.configRefused) {
            ZT_LOG(QStringLiteral("console statement refused: it writes the config table"), "executeSqlQuery",
                   Logger::Warning);
            s->showConsoleFailure(tr("Таблица config в консоли не изменяется"));
            return;
        }
        if (out.cellTooLarge) {
            s->showConsoleFailure(tr("Значение больше %1 байт в консоли не выводится и не записывается")
                                      .arg(QLocale(QLocale::Russian, QLocale::Russia).toString(bounds.cellBytes)));
            return;
        }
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
                                         .arg(QLocale(QLocale::Russian, QLocale::Russia)
                                                  .toString(qlonglong(out.result.rows.size())));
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
