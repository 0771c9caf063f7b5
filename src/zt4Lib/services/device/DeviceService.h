#pragma once

#include "DBTableViewModel.h"
#include "core/IService.h"
#include "entities/TaskResult.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QThreadPool>

class AppException;

// The diagnostics of the service menu: the table viewers and SQL console over
// the point and log databases, and the terminal benchmark. Lives on the GUI
// thread; all SQL and every measured task run on the global pool.
class DeviceService : public IService
{
    Q_OBJECT
    Q_PROPERTY(int totalScore READ totalScore NOTIFY totalScoreChanged FINAL)
    Q_PROPERTY(int countThread READ countThread NOTIFY countThreadChanged FINAL)
    Q_PROPERTY(QJsonArray threadInfo READ threadInfo NOTIFY threadInfoChanged FINAL)
    Q_PROPERTY(DBTableViewModel *dbTableViewModel READ dbTableViewModel CONSTANT FINAL)
    Q_PROPERTY(DBTableViewModel *sqlQueryResultViewModel READ sqlQueryResultViewModel CONSTANT FINAL)
    Q_PROPERTY(DBTableViewModel *logsTableViewModel READ logsTableViewModel CONSTANT FINAL)
    Q_PROPERTY(bool isSqlQuerySuccess READ isSqlQuerySuccess WRITE setIsSqlQuerySuccess NOTIFY isSqlQuerySuccessChanged FINAL)
    Q_PROPERTY(QString sqlQueryError READ sqlQueryError WRITE setSqlQueryError NOTIFY sqlQueryErrorChanged FINAL)
    Q_PROPERTY(QJsonArray tableNames READ tableNames NOTIFY tableNamesChanged FINAL)
    Q_PROPERTY(QJsonArray logsDBColumns READ logsDBColumns NOTIFY logsDBColumnsChanged FINAL)
public:
    explicit DeviceService(QObject *parent = nullptr);
    ~DeviceService() override;

    int totalScore() const { return m_totalScore; }
    int countThread() const { return m_countThread; }
    QJsonArray threadInfo() const { return m_threadInfo; }
    DBTableViewModel *dbTableViewModel() { return &m_dbTableViewModel; }
    DBTableViewModel *sqlQueryResultViewModel() { return &m_sqlQueryResultViewModel; }
    DBTableViewModel *logsTableViewModel() { return &m_logsTableViewModel; }
    bool isSqlQuerySuccess() const { return m_isSqlQuerySuccess; }
    void setIsSqlQuerySuccess(bool value);
    QString sqlQueryError() const { return m_sqlQueryError; }
    void setSqlQueryError(const QString &value);
    QJsonArray tableNames() const { return m_tableNames; }
    QJsonArray logsDBColumns() const { return m_logsDBColumns; }

    bool isTestRunning() const { return m_testRunning; }

Q_SIGNALS:
    void totalScoreChanged();
    void countThreadChanged();
    void threadInfoChanged();
    void isSqlQuerySuccessChanged();
    void sqlQueryErrorChanged();
    void tableNamesChanged();
    void logsDBColumnsChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;
    // cb() once the whole test has run; cb(message, description) for every failed thread.
    void launchTest(QJSValue cb);
    // Runs one typed statement on the console's own connection, while the
    // service menu is open; a transaction it leaves open is rolled back.
    QFuture<void> executeSqlQuery(const QString &query);

public:
    // Why the console refuses a statement (one that reaches files outside the database,
    // or a pragma that sets rather than reads); empty to run it.
    static QString consoleRefusal(const QString &query);

    // A typed statement is interrupted past its bound: one that writes holds the write
    // lock the terminal's own writes wait for at most 5 s, so its bound stays under that.
    // At most maxRows rows of a result are shown, and rows are read on only while what
    // was read stays within maxBytes; no value the statement builds or reads is larger
    // than cellBytes, and no LIKE or GLOB pattern longer than patternBytes. A built-in
    // function whose work grows with the product of its arguments' sizes (LIKE, GLOB, instr,
    // replace, trim with its characters) runs as one step no deadline stops: a call past
    // pairBudget is refused. A statement that would change the schema, store a trigger or
    // a view the terminal's own statements would then run, or write one of SQLite's own
    // tables (sqlite_sequence, sqlite_stat1…) is not run. Shortened by tests.
    struct ConsoleBounds
    {
        int readMs = 10000;
        int writeMs = 4000;
        int maxRows = 10000;
        int cellBytes = 1 << 20;
        int patternBytes = 1000;
        qint64 pairBudget = 100000000;
        qint64 maxBytes = qint64(64) << 20;
    };
    void setConsoleBounds(const ConsoleBounds &bounds) { m_consoleBounds = bounds; }

private:
    void showConsoleFailure(const QString &text);
    void repeate(const QJSValue &cb);
    void finishedAllTask(const QJSValue &cb);
    void stageResult(quint64 test, const TaskResult &result, const QJSValue &cb);
    void stageFailure(quint64 test, const AppException &e, const QJSValue &cb);

    int m_totalScore = 0;
    int m_countThread = 0;
    QJsonArray m_threadInfo;
    bool m_isSqlQuerySuccess = true;
    QString m_sqlQueryError;
    QJsonArray m_tableNames;
    QJsonArray m_logsDBColumns;
    QElapsedTimer m_stageTimer;
    qint64 m_modeScore = 0;
    bool m_testRunning = false;
    int m_threadsInStage = 0;
    const QStringList m_taskNames;
    const QStringList m_modeNames;
    QStringList m_taskQueue;
    QStringList m_modeQueue;
    QJsonObject m_modeRow;
    QList<TaskResult> m_stageResults;
    DBTableViewModel m_dbTableViewModel;
    DBTableViewModel m_sqlQueryResultViewModel;
    DBTableViewModel m_logsTableViewModel;
    // The last error text of the console's last successful statement.
    QString m_resultQueryError;
    // One thread that never ends, so the console keeps one connection of its
    // own: a transaction typed there can wedge no other connection's writes.
    QThreadPool m_consolePool;
    ConsoleBounds m_consoleBounds;
    // Numbers the tests: what a thread of an earlier test delivers is dropped.
    quint64 m_test = 0;
    // Set at the first failure of the current test: later results of its threads are dropped.
    bool m_testFailed = false;
};
