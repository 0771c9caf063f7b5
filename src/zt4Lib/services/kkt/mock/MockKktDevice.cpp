#include "MockKktDevice.h"

#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/SellTask.h"

#include <QDateTime>
#include <QUuid>

#include <atomic>
#include <cmath>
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

QString KktDevice::sellLineFault(const QSharedPointer<Kkt::ITask> &task)
{
    if (task->type != Kkt::ITask::Sell)
        return QString();
    // A register takes a line only when its price times its quantity gives its total.
    for (const Kkt::IItem *item : static_cast<const Kkt::SellTask *>(task.data())->items) {
        if (item->type != Kkt::IItem::ReceiptItemKind)
            continue;
        const auto *line = static_cast<const Kkt::ReceiptItem *>(item);
        if (std::llround(line->price * line->quantity) != line->total)
            return tr("Сумма позиции «%1» не равна цене, умноженной на количество").arg(line->name);
    }
    return QString();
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
    const QString fault = sellLineFault(task);
    const int errorCode = fault.isEmpty() ? 0 : LineSumError;
    QJsonObject reply = ofdStatusAnswer();
    if (task->type == Kkt::ITask::Sell && fault.isEmpty())
        reply.insert(QStringLiteral("fiscalParams"), fiscalParams(sellTotalRoubles(task)));
    const QJsonDocument answer = fault.isEmpty() ? QJsonDocument(reply) : QJsonDocument(QJsonObject{});
    const bool journal = task->isJournal;
    const QString journalUuid = journal ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString();
    if (journal) {
        Q_EMIT taskStartExecute(journalUuid, task->getNameTask(),
                                QJsonDocument(QJsonObject{{QStringLiteral("type"), task->getNameTask()}}));
        Q_EMIT taskEndExecute(journalUuid, answer, errorCode, fault);
    }
    Q_EMIT _taskExecuted(task, answer, errorCode, fault);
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
