#include "KassatkaKktDevice.h"

#include "services/kkt/base/CustomTask.h"

#include <QFuture>

namespace Kassatka {

KktDevice::KktDevice(const QJsonObject &settings, QObject *parent)
    : Kkt::IDevice(settings, KassatkaDevice, parent)
    , m_status(new Kkt::CustomTask(QStringLiteral("LongDeviceStatus"), QJsonObject{}))
{
}

bool KktDevice::supports(int taskType)
{
    switch (taskType) {
    case Kkt::ITask::OpenShift:
    case Kkt::ITask::CloseShift:
    case Kkt::ITask::XReport:
    case Kkt::ITask::SyncDataTime:
    case Kkt::ITask::OpenCashDraw:
    case Kkt::ITask::Print:
    case Kkt::ITask::Sell:
    case Kkt::ITask::CheckKm:
    case Kkt::ITask::ClearKmBuffer:
    case Kkt::ITask::Custom:
        return true;
    default:
        return false;
    }
}

QFuture<QJsonObject> KktDevice::ofdDiagnostics()
{
    const QSharedPointer<Kkt::ITask> request(new Kkt::CustomTask(QStringLiteral("OfdExchangeStatus"), QJsonObject{}));
    return addTask(request).then(QtFuture::Launch::Sync, [](const PromiseAnswer &answer) { return answer.answer.object(); });
}

QFuture<bool> KktDevice::kktConnect()
{
    setConnected(false);
    return QtFuture::makeReadyFuture(false);
}

QFuture<bool> KktDevice::kktDisconnect()
{
    setConnected(false);
    return QtFuture::makeReadyFuture(true);
}

void KktDevice::taskExecute(const QSharedPointer<Kkt::ITask> &task)
{
    setBusy(true);
    if (supports(task->type))
        Q_EMIT _taskExecuted(task, QJsonDocument(), -3, cannotConnectText());
    else
        Q_EMIT _taskExecuted(task, QJsonDocument(), -9, tr("Операция не поддерживается"));
    setBusy(false);
}

QList<QSharedPointer<Kkt::ITask>> KktDevice::statusInfoCommands() const
{
    return {m_status};
}

QSharedPointer<Kkt::ITask> KktDevice::statusCommand() const
{
    return m_status;
}

} // namespace Kassatka
