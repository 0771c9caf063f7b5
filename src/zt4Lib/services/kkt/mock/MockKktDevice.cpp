#include "MockKktDevice.h"

#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/SellTask.h"

#include <QDateTime>
#include <QUuid>

#include <atomic>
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

QJsonObject KktDevice::fiscalParams(double totalRoubles)
{
    // Made up, but shaped as the register's: a fresh document number and sign per sale.
    static std::atomic<int> documents{0};
    const int number = ++documents;
    return QJsonObject{
        {QStringLiteral("fiscalDocumentDateTime"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("fiscalDocumentNumber"), number},
        {QStringLiteral("fiscalDocumentSign"), QString::number(1000000000 + number)},
        {QStringLiteral("fiscalReceiptNumber"), number},
        {QStringLiteral("total"), totalRoubles},
        {QStringLiteral("shiftNumber"), 1},
    };
}

double KktDevice::sellTotalRoubles(const QSharedPointer<Kkt::ITask> &task) const
{
    if (task->type != Kkt::ITask::Sell)
        return 0.0;
    qint64 kopecks = 0;
    for (const Kkt::IItem *item : static_cast<const Kkt::SellTask *>(task.data())->items) {
        if (item->type == Kkt::IItem::ReceiptItemKind)
            kopecks += static_cast<const Kkt::ReceiptItem *>(item)->total;
    }
    return kopecks / 100.0;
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
    QJsonObject reply = ofdStatusAnswer();
    if (task->type == Kkt::ITask::Sell)
        reply.insert(QStringLiteral("fiscalParams"), fiscalParams(sellTotalRoubles(task)));
    const QJsonDocument answer(reply);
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
