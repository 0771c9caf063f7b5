#pragma once

#include "core/Futures.h"
#include "core/IService.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class AppEnv;
class AppException;
class QSqlQuery;

// Fills the environment from the "config" table and, on the first load that
// reads the table, from the command line; refreshes the general shift and the
// selected order when their rows were synchronised. Each load first asks the
// change queue to recount its unsent changes. Failures are only logged.
//
// The environment is written on its own (GUI) thread only. The first load
// reads the table on that thread's own connection and completes before run()
// returns, so the environment is filled before the user interface loads.
// Later loads read the rows on the pool and apply them back on the GUI thread;
// run() then returns at once.
class ENVService : public IService
{
    Q_OBJECT
public:
    explicit ENVService(AppEnv *env, QObject *parent = nullptr);
    ~ENVService() override = default;

    // The options examined by the first load; the application's own
    // arguments (program first) when never set.
    void setArguments(const QStringList &arguments);
    QStringList arguments() const;

    // True until a load has read the table and applied the command line.
    bool isFirstLoad() const { return m_firstLoad; }

    // run() as a future: finished once the rows have been applied or the
    // failure has been logged.
    VoidFuture load();
    // updateEnvEntities() as a future, finished once the row has been applied.
    VoidFuture refreshEntity(const QString &table);

    // The id this machine reports; when it reports none, an id generated once
    // and kept in the application's settings.
    static QString defaultTerminalUuid();
    static QString terminalUuidFor(const QByteArray &machineId);
    static inline const QString terminalUuidSettingsKey = QStringLiteral("terminal/uuid");

    // A host for a log line: credentials before an "@" replaced by "***".
    static QString hostForLog(const QString &host);

public Q_SLOTS:
    void run() override;
    void stop() override;
    void updateEnvEntities(const QString &table);

private:
    using Row = QPair<QString, QString>;

    static QList<Row> readRows(QSqlQuery &query);
    void apply(quint64 serial, const QList<Row> &rows);
    void applyRow(const QString &key, const QString &value);
    bool applyRecord(const QString &key, const QByteArray &text);
    void applyCommandLine();
    template <typename Record>
    VoidFuture refresh(const QString &uuid);

    AppEnv *m_env;
    bool m_firstLoad = true;
    std::optional<QStringList> m_arguments;
    // Loads may overlap; an older read never overwrites a newer one.
    quint64 m_startedLoads = 0;
    quint64 m_appliedLoad = 0;
};
