#include "MockKktDevice.h"

#include "services/kkt/base/CustomTask.h"

#include <QUuid>
#include <QFuture>

namespace Mock {

KktDevice::KktDevice(const QJsonObject &settings, QObject *parent)
    : Kkt::IDevice(settings, AtolDevice, parent)
    , m_status(new Kkt::CustomTask(QString(), QJsonObject{{QStringLiteral("type"), QStringLiteral("getDeviceStatus")}}))
{
    setConnected(true);
}

QFuture<QJsonObject> KktDevice::ofdDiagnostics()
{
    return QtFuture::makeReadyFuture(QJsonObject{});
}

QJsonObject KktDevice::ofdStatusAnswer()
{
    return QJsonObject{
        {QStringLiteral("errors"),
         QJsonObject{{QStringLiteral("fn"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("description"), QString()}}},
                     {QStringLiteral("network"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("description"), QString()}}},
                     {QStringLiteral("ofd"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("description"), QString()}}}}},
        {QStringLiteral("status"), QJsonObject{{QStringLiteral("notSentCount"), 0}}},
        {QStringLiteral("warnings"), QJsonObject{{QStringLiteral("dataForSendIsEmpty"), true}}},
    };
}

QFuture<bool> KktDevice::kktConnect()
{
    setConnected(true);
    return QtFuture::makeReadyFuture(true);
}

QFuture<bool> KktDevice::kktDisconnect()
{
    // Always connected: a per-batch disconnect changes nothing.
    return QtFuture::makeReadyFuture(true);
}

void KktDevice::taskExecute(const QSharedPointer<Kkt::ITask> &task)
{
    setBusy(true);
    const QJsonDocument answer(ofdStatusAnswer());
    const bool journal = task->isJournal;
    const QString journalUuid = journal ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString();
    if (journal) {
        Q_EMIT taskStartExecute(journalUuid, task->getNameTask(),
                                QJsonDocument(QJsonObject{{QStringLiteral("type"), task->getNameTask()}}));
        Q_EMIT taskEndExecute(journalUuid, answer, 0, QString());
    }
    Q_EMIT _taskExecuted(task, answer, 0, QString());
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

} // namespace Mock
