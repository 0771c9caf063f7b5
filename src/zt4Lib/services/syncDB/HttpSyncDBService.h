#pragma once

#include "core/Futures.h"
#include "core/IService.h"
#include "records/Shift.h"
#include "records/Sync.h"
#include "services/received/ReceivedFollowUp.h"
#include "services/received/ReceivedTables.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <atomic>

class AppEnv;
class AppException;
class LogicService;
class MathCoreService;
class RestoredCopy;
class SyncConfig;
class ZTAPI;

// Keeps the point database and the back office in step. One exchange sends the
// unsent changes of this terminal (`sync`) and those passed on from the
// point's other terminals (`mqtt_sync`), with the peers' change messages heard
// here, whole and sealed (RelayedMessages), asks for every synchronised table's
// rows changed since the last answer (with one interval of overlap), writes
// them one table per transaction on the road of received rows
// (ReceivedTables, under the back office's policy), marks what it sent and
// keeps the back office's time as the time of the last exchange.
//
// Exchanges run one at a time as a task of the global pool, at once when
// started online and then every `http_sync_ms`; an exchange that carried a
// full share (`rows_to_sent`) of a queue is followed at once by the next, so
// a backlog drains without waiting for the timer. A change stays unsent until an
// exchange that carried it was answered, so any failure (time-out, refusal,
// error status, a table that cannot be written, quitting) leaves it for the
// next exchange, together with the same window of received rows.
//
// The end of the first exchange (finished, failed, switched off or offline)
// releases the terminal's start-up through firstSyncFinished(), once per
// arming (construction, stop()).
class HttpSyncDBService : public IService
{
    Q_OBJECT
    // Until the first exchange of this arming has ended: the loading page passes at once when it
    // has ended already (a restart's first exchange often ends before the page shows).
    Q_PROPERTY(bool firstSyncPending READ firstSyncPending NOTIFY firstSyncPendingChanged FINAL)
public:
    // The interval when the configuration gives none (0 or less).
    static constexpr int defaultIntervalMs = 30000;
    // How far the device clock may be from the back office's, in seconds.
    static constexpr qint64 clockTolerance = 300;
    // Consecutive general failures before the user hears of one.
    static constexpr int failuresBeforePush = 5;

    HttpSyncDBService(ZTAPI *api, AppEnv *env, QObject *parent = nullptr);
    ~HttpSyncDBService() override;

    // With them, an exchange that brings receipts, lines or modifier lines
    // has their orders recalculated once the tables are written.
    void setRecalculation(LogicService *logic, MathCoreService *math)
    {
        m_logic = logic;
        m_math = math;
    }
    // With it, a terminal on a copy of its data folder asks for every row until one exchange
    // has finished, and each finished exchange moves its marks on.
    void setRestoredCopy(RestoredCopy *copy) { m_restored = copy; }

    // The synchronised tables in ascending order of name: asked for in this
    // order and written in it.
    static const QStringList &syncTables();

    // One exchange now, unless one runs (then that one's future); GUI thread.
    VoidFuture update();
    // Online: one exchange now, waited for, and the timer again; offline nothing.
    // Blocks the GUI thread for the exchange; answers a finished future.
    VoidFuture manualSync();
    // The running or last exchange.
    VoidFuture currentSync() const { return m_currentSync; }
    bool isTimerActive() const { return m_syncTimer.isActive(); }
    int failedSyncCount() const { return m_failedSyncCount; }
    bool firstSyncPending() const { return m_firstSyncPending; }
    // The interval in use: `http_sync_ms`, or defaultIntervalMs when that is 0 or less.
    int interval() const;

    // Changes of the peer terminals: one per entity, in the order each entity
    // first appears, each later body laid over the first one's.
    static QList<Sync> mergeSyncs(const QList<Sync> &syncs);

    // Writes one received table on the calling thread's connection, in one
    // transaction: reference tables take each row, the document tables only
    // over a stored row that is not newer; a column a row lacks keeps its
    // stored value (a new row takes the schema's default). A row with a local change
    // still waiting in the queue (`sync`, unsent) stays as it is, unless every
    // such change is among `carried` (queue uuids the exchange sent, which
    // the answer holds). Names outside syncTables() and tables the schema
    // lacks write nothing. A row the checks refuse or the table cannot take
    // is kept aside and logged; the rest is written. An answer of this one
    // table, stored as storeAnswer() stores the whole. Fails with the default
    // AppException (the cause is logged) and keeps nothing of the table only
    // when the transaction itself fails. Answers the rows that changed the
    // table (an equal or older row changes nothing).
    QJsonArray updateTable(const QString &table, const QJsonArray &rows, const QSet<QString> &carried = {});
    // The local columns of a synchronised table in column order; empty for
    // any other name. Throws the DBException of a failed query.
    static QStringList tableColumnNames(const QString &table);
    // n groups of count marks: (?,?),(?,?).
    static QString sqlPlaceholder(int count, int n);
    // A received value as it is bound: text, whole numbers as integers, other
    // numbers as reals, true/false as 1/0, null as NULL, objects and arrays as
    // compact JSON text.
    static QVariant columnValue(const QJsonValue &value);

Q_SIGNALS:
    void firstSyncFinished();
    // From the exchange's thread too.
    void firstSyncPendingChanged();
    void tableSyncing(const QString &text);
    void tableSynced(const QString &table);
    void syncFinished();
    // At the end of each finished exchange, with the interval in milliseconds.
    void timeout(int sec);
    // The running timer took another interval from the configuration; the next exchange
    // comes that long after now.
    void intervalChanged(int ms);
    // An exchange started after the last catchUp() has finished.
    void caughtUp();
    // The back office carried the general shift closed (the one held here among them): its
    // close is confirmed, whoever held it open or closed here before. The one signal of a
    // close by exchange; the registers here follow it (ShiftCloseFollower::closeCarried).
    void generalShiftCloseCarried(const Shift &closed);

public Q_SLOTS:
    void run() override;
    // Re-arms firstSyncFinished(), stops the timer and waits for a running exchange.
    void stop() override;
    // The peer road missed messages: one exchange as soon as the running one
    // ends, while exchanges run on the timer (stopped or offline, nothing).
    void catchUp();
    // Rows of one table received from a peer terminal, queued for the back
    // office in `mqtt_sync`; returns at once.
    void insertMqttSync(const QJsonObject &body, const QString &tableName);

private:
    // Queues the next rows heard from peers once the write before has ended.
    void passOnNext();
    // Re-arms the running timer when the configured interval changed.
    void followInterval();
    // The exchange task, on a pool thread.
    void exchange();
    void sendAndApply(const SyncConfig &config);
    // The answer's tables in syncTables() order, by the road of received rows in one
    // transaction; the tables' notices and the shifts follow the commit. Throws the default
    // AppException (the cause is logged) when it was rolled back.
    ReceivedTables::Stored storeAnswer(const QJsonObject &tables, const QSet<QString> &carried);
    // backOfficeRefused: the back office answered with the failure, which the user hears of at once.
    void failed(const AppException &exception, bool backOfficeRefused);
    // Emits firstSyncFinished() when still armed.
    void releaseStartUp();
    // The start of the window asked for: one interval before the last answer's time.
    qint64 windowStart(qint64 now) const;
    // Holds "timestamp" or "tables": anything else answered (a page, another
    // service's JSON) is no exchange.
    static bool isSyncAnswer(const QJsonObject &answer);
    void reportOffline();
    // GUI thread: the next exchange at once, while the timer runs.
    void drainBacklog();
    // At the end of a finished exchange: caughtUp() when it answers the last catch-up asked for.
    void tellCaughtUp();
    qint64 lastExchangeTime() const;
    void keepExchangeTime(qint64 timestamp);

    ZTAPI *m_api;
    LogicService *m_logic = nullptr;
    MathCoreService *m_math = nullptr;
    RestoredCopy *m_restored = nullptr;
    QTimer m_syncTimer;
    AppEnv *m_env;
    ReceivedFollowUp m_followUp;
    // Rows heard from peers waiting for their write, in the order heard, and whether one is on its way.
    QList<QList<Sync>> m_peerRows;
    bool m_passingOn = false;
    std::atomic<bool> m_firstSyncPending{true};
    // Stopped (the database removed) until run() again: only an exchange asked for by name
    // (update()) runs; GUI thread.
    bool m_stopped = false;
    VoidFuture m_currentSync = QtFuture::makeReadyFuture();
    // Written by the one running exchange task only.
    std::atomic<int> m_failedSyncCount{0};
    // The back office's last time, until the environment (GUI thread) holds it; 0 when it does.
    std::atomic<qint64> m_answeredTime{0};
    // Set by an exchange that left more of the queue behind it.
    std::atomic<bool> m_backlog{false};
    // Catch-ups asked for (GUI thread), the last one told caught up, and the count when the
    // running exchange started (written before it starts).
    quint64 m_catchUpAsked = 0;
    quint64 m_caughtUp = 0;
    quint64 m_exchangeCatchUp = 0;
    // The terminal whose key the back office handed back; written by the one running exchange.
    QString m_keyCarriedFor;
};
