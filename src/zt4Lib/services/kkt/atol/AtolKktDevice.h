#pragma once

#include "TaskBuilder.h"
#include "drivers/AbstractAtolKktDriver.h"
#include "services/kkt/base/IDevice.h"

#include <QPointer>
#include <QPromise>

#include <functional>
#include <memory>

namespace Atol {

// The ATOL fiscal register: the register base over the vendor's driver,
// speaking its JSON tasks. Connects on demand; every task ends with one
// _taskExecuted and the busy flag cleared, also when the driver refuses a step.
class KktDevice : public Kkt::IDevice
{
    Q_OBJECT
public:
    explicit KktDevice(const QJsonObject &settings, QObject *parent = nullptr);
    ~KktDevice() override;

    // Several terminals reach one register over TCP/IP when none keeps the connection.
    bool isShared() const override;
    QFuture<QJsonObject> ofdDiagnostics() override;

    int port() const { return m_port; }
    // Null when the driver library could not be loaded.
    AbstractAtolKktDriver *atolDriver() const { return driver; }

    // The most validation-status requests of one marking-code check, and the
    // pause before each of them; tests shorten the pause.
    int pollAttempts = 10;
    int pollIntervalMs = 1000;

protected:
    QFuture<bool> kktConnect() override;
    QFuture<bool> kktDisconnect() override;
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override;
    QList<QSharedPointer<Kkt::ITask>> statusInfoCommands() const override;
    QSharedPointer<Kkt::ITask> statusCommand() const override;
    QSharedPointer<Kkt::ITask> shiftStateTask() const override;
    QString shiftStateOf(const QJsonDocument &answer) const override;

private Q_SLOTS:
    void atolKKTConnected(bool connected);

private:
    // The answer of one step: the driver's answer, or the failure of a call it refused.
    struct Step
    {
        bool refused = false;
        QJsonDocument document;
        int errorCode = 0;
        QString error;
    };
    // What follows a step's answer: after a pause, off the register's lock.
    struct Then
    {
        int pauseMs = 0;
        std::function<void(KktDevice *)> next;
    };
    using OnAnswer = std::function<Then(KktDevice *, const Step &)>;
    using OnValidated = std::function<void(KktDevice *, const Step &)>;
    struct Guard;

    void onDeviceInfo(const QJsonDocument &answer);
    void onDeviceStatus(const QJsonDocument &answer);
    void onFnInfo(const QJsonDocument &answer);
    void onOfdExchangeStatus(const QJsonDocument &answer);
    void onRegistrationInfo(const QJsonDocument &answer);

    QFuture<bool> pendingFuture();
    void send(const QJsonObject &json, OnAnswer onAnswer);
    void runSingle(const QSharedPointer<Kkt::ITask> &task);
    void runCheck(const QSharedPointer<Kkt::ITask> &task);
    void runList(const QSharedPointer<Kkt::ITask> &task, const QList<QByteArray> &codes, int index);
    void validate(const QSharedPointer<Kkt::ITask> &task, const QJsonObject &begin, OnValidated onValidated);
    void pollStatus(int attempt, const QSharedPointer<Kkt::ITask> &task, OnValidated onValidated);
    void finishTask(const QSharedPointer<Kkt::ITask> &task, const Step &step);

    QPointer<AbstractAtolKktDriver> driver;
    const TaskBuilder taskBuilder;
    int m_port = -1;
    std::shared_ptr<QPromise<bool>> pendingConnection;
    QSharedPointer<Kkt::ITask> deviceInfoTask;
    QSharedPointer<Kkt::ITask> deviceStatusTask;
    QSharedPointer<Kkt::ITask> fnInfoTask;
    QSharedPointer<Kkt::ITask> ofdExchangeStatusTask;
    QSharedPointer<Kkt::ITask> registrationInfoTask;
    // Pool steps reach the register only through this, and only while it exists.
    std::shared_ptr<Guard> m_guard;
};

} // namespace Atol
