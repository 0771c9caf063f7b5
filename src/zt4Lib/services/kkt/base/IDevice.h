#pragma once

#include "ITask.h"
#include "core/Held.h"
#include "core/PoolWork.h"
#include "records/SyncEntity.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QSqlRecord>
#include <QObject>
#include <QPromise>
#include <QSharedPointer>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

Q_DECLARE_METATYPE(QSharedPointer<Kkt::ITask>)

namespace Kkt {

// The base of every fiscal register: its row in `kkt`, the status it last
// reported, and a first-in first-out queue of tasks fed to the derived device
// one at a time. Lives on the GUI thread; addTask and the lookups also come
// from pool threads, so the queue, the promises and the scan are guarded.
class IDevice : public QObject, public SyncEntity
{
    Q_OBJECT
public:
    enum DeviceType : int {
        AtolDevice = 0,
        KassatkaDevice = 1,
    };

    // One task's answer: a non-zero errorCode is a failed task (-3: no connection).
    struct PromiseAnswer
    {
        QString kktName;
        QJsonDocument answer;
        int errorCode = 0;
        QString error;
    };

    struct PromiseTask
    {
        QSharedPointer<ITask> task;
        // Queued by the device for itself: no promise, dropped when all fail.
        bool internal = false;
    };

    static inline const QString staticTableName = QStringLiteral("kkt");
    static constexpr int connectAttempts = 5;
    static constexpr int firstConnectWaitMs = 250;
    static constexpr qint64 statusQueryEveryMs = 30000;
    static constexpr int tickMs = 100;
    static constexpr int scanEveryMs = 3600000;

    IDevice(const QJsonObject &settings, DeviceType deviceType, QObject *parent = nullptr);
    ~IDevice() override;

    // --- Record ------------------------------------------------------------
    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    // The same from a row already read, which may cross threads.
    void fromRecord(const QSqlRecord &record);
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    // True when every terminal of the point uses this register.
    virtual bool isShared() const { return false; }
    // Whether another terminal of the point may be selling on it: a register of
    // the shared kind, or a row of no terminal user, which every terminal loads.
    bool servesOtherTerminals() const { return isShared() || terminal_user_id == 0; }
    virtual QFuture<QJsonObject> ofdDiagnostics() = 0;

    DeviceType deviceType() const { return m_deviceType; }
    QString kktName() const { return name; }
    bool isHaveCashDraw() const { return m_isHaveCashDraw; }

    int terminal_user_id = 0;
    int legal_entity_id = 0;
    QString name;
    QString type;
    QJsonObject data;
    QString configuration_version;
    QString serial_number;
    QString model_name;
    QString ffd_version;
    QString fn_version;
    QString fn_number;
    qint64 fn_validity_date = 0;
    QString organization_name;
    QString organization_inn;
    QString organization_address;
    QString registration_number;
    QString ofd_name;
    QJsonArray taxation_types;
    qint64 last_success_connection_at = 0;
    qint64 not_sent_first_doc_number = 0;
    qint64 not_sent_count = 0;
    QString network_error;
    QString ofd_error;
    QString fn_error;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;

    // --- Status as last reported; not stored -------------------------------
    QString shiftStateName() const { return m_shiftStateName; }
    int modelCode() const { return m_modelCode; }
    QString firmwareVersion() const { return m_firmwareVersion; }
    int receiptLineLength() const { return m_receiptLineLength; }
    int receiptLineLengthPix() const { return m_receiptLineLengthPix; }
    QDateTime deviceDateTime() const { return m_deviceDateTime; }
    QString fnFfdVersion() const { return m_fnFfdVersion; }
    QString fnModel() const { return m_fnModel; }
    bool fnContainsKeysUpdaterServerUri() const { return m_fnContainsKeysUpdaterServerUri; }
    QString fnLivePhase() const { return m_fnLivePhase; }
    int fnNumberOfRegistrations() const { return m_fnNumberOfRegistrations; }
    int fnRegistrationsRemaining() const { return m_fnRegistrationsRemaining; }
    bool fnCriticalError() const { return m_fnCriticalError; }
    bool fnMemoryOverflow() const { return m_fnMemoryOverflow; }
    bool fnNeedReplacement() const { return m_fnNeedReplacement; }
    bool fnOfdTimeout() const { return m_fnOfdTimeout; }
    bool fnResourceExhausted() const { return m_fnResourceExhausted; }

    // --- Queue -------------------------------------------------------------
    // Queues a task; the future answers once, also when the register cannot
    // connect or is dropped first (-3). Queue a fresh task object each time.
    QFuture<PromiseAnswer> addTask(const QSharedPointer<ITask> &task, bool internal = false);
    // True as soon as one connect succeeds; the waits between attempts double.
    QFuture<bool> tryConnectWithRetry(int attempts, int waitMs);

    void setConnected(bool connected);
    void setBusy(bool busy);
    bool kktBusy() const;
    bool kktConnected() const;
    bool constConnection() const { return m_constConnection; }
    int taskQueueCount() const;

    void stopTasks();
    void continueTasks();
    void clearTasks();

    // Reads the register's settings and state; false when a scan already runs or it fails.
    QFuture<bool> scanKktSettings();

    // The register's shift as it reports it now: "opened", "closed" or
    // "expired"; empty when it cannot tell. The caller holds the register
    // until the answer.
    QFuture<QString> readShiftState();
    void finishKktSettingsScan(bool success);

    // Drops the register: queued tasks are answered -3 at once; a running
    // task keeps the object until the register answers it, then it goes.
    void retire();
    bool isRetired() const;

    // Holds taken by threads that found the register in the registry: a
    // dropped register is deleted only once the last hold is released.
    void hold();
    void release();

    // The text of the answer to a task the register never got.
    QString cannotConnectText() const;

Q_SIGNALS:
    void kktConnectedChanged();
    void _taskExecuted(QSharedPointer<Kkt::ITask> task, QJsonDocument answerValue, int errorCode, QString error);
    void taskStartExecute(QString uuid, QString taskName, QJsonDocument task);
    void taskEndExecute(QString uuid, QJsonDocument answer, int errorCode, QString error);
    void error(QString error);
    void beginWork();
    void stopWork();
    void changed(bool needSave);
    void serialNumberActuallyChanged(QString oldValue, QString newValue);
    void dateTimeIsError(QDateTime datetime);

protected:
    virtual QFuture<bool> kktConnect() = 0;
    virtual QFuture<bool> kktDisconnect() = 0;
    // Runs one task and answers it exactly once through _taskExecuted.
    virtual void taskExecute(const QSharedPointer<ITask> &task) = 0;
    virtual QList<QSharedPointer<ITask>> statusInfoCommands() const = 0;
    virtual QSharedPointer<ITask> statusCommand() const = 0;
    // A fresh task asking the register for its shift, and the state its answer
    // reports, as readShiftState answers it; a null task when it cannot ask.
    virtual QSharedPointer<ITask> shiftStateTask() const { return {}; }
    virtual QString shiftStateOf(const QJsonDocument &answer) const
    {
        Q_UNUSED(answer)
        return QString();
    }

    // Seams for the clock and the waits between connect attempts; the waits
    // run on a timer so an unreachable register holds no pool thread.
    virtual QDateTime currentDateTime() const { return QDateTime::currentDateTime(); }
    virtual void waitBeforeRetry(int ms, std::function<void()> next);

    void setConstConnection(bool value) { m_constConnection = value; }
    // Handlers of the device's own status and info tasks, by task identity.
    void addAnswerHandler(const QSharedPointer<ITask> &task, std::function<void(const QJsonDocument &)> handler);

    QString m_shiftStateName;
    int m_modelCode = -1;
    QString m_firmwareVersion;
    int m_receiptLineLength = 0;
    int m_receiptLineLengthPix = 0;
    QDateTime m_deviceDateTime;
    QString m_fnFfdVersion;
    QString m_fnModel;
    bool m_fnContainsKeysUpdaterServerUri = false;
    QString m_fnLivePhase;
    int m_fnNumberOfRegistrations = -1;
    int m_fnRegistrationsRemaining = -1;
    bool m_fnCriticalError = false;
    bool m_fnMemoryOverflow = false;
    bool m_fnNeedReplacement = false;
    bool m_fnOfdTimeout = false;
    bool m_fnResourceExhausted = false;

private Q_SLOTS:
    void on_taskExecuted(QSharedPointer<Kkt::ITask> task, QJsonDocument answerValue, int errorCode, QString error);
    void onBeginWork();
    void onStopWork();
    void on_timer();

private:
    // Finished on the device's thread: held for the continuations its caller attaches at once.
    using Promise = std::shared_ptr<PoolWork::HeldPromise<PromiseAnswer>>;

    using ConnectDone = std::function<void(bool connected, std::exception_ptr failure)>;

    void submit(const QSharedPointer<ITask> &task, bool internal, const Promise &promise);
    void enqueue(const QSharedPointer<ITask> &task, bool internal, const Promise &promise);
    // Runs on the device's thread; done is called there, unless the device goes first.
    void connectWithRetry(int attempts, int waitMs, ConnectDone done);
    void startTimer();
    // The columns that read alike from a row and from JSON.
    void readFields(const std::function<QVariant(const char *)> &value);
    void allTasksFail();
    PromiseAnswer failedAnswer() const;
    // Answers every waiting task -3 and ends a running scan with false.
    void answerAllPending();
    // Under m_mutex: true once, when a dropped register is no longer held.
    bool takeDeletion();

    const DeviceType m_deviceType;
    bool m_isHaveCashDraw = false;
    bool m_constConnection = true;

    mutable QMutex m_mutex;
    QList<PromiseTask> m_taskQueue;
    QHash<ITask *, Promise> m_promises;
    // Answers of tasks still waiting for their connection, so none is stranded.
    QList<Promise> m_connecting;
    QHash<ITask *, std::function<void(const QJsonDocument &)>> m_answerHandlers;
    QHash<ITask *, bool> m_scanTasks;
    std::shared_ptr<QPromise<bool>> m_scanPromise;
    PromiseTask m_currentTask;
    QDateTime m_lastStatusQuery;
    int m_taskQueueCount = 0;
    std::atomic<bool> m_busy = false;
    std::atomic<bool> m_connected = false;
    std::atomic<bool> m_timerRunning = false;
    bool m_retired = false;
    std::atomic<int> m_holds = 0;
    bool m_deletionTaken = false;

    QTimer m_taskTimer;
    QTimer m_scanTimer;
};

// A hold on a register for as long as the value lives; take it only from the
// registry's list, under the registry's lock, so the register cannot be
// deleted between the lookup and the use.
using HeldDevice = Held<IDevice>;

} // namespace Kkt

Q_DECLARE_METATYPE(Kkt::IDevice::PromiseAnswer)
