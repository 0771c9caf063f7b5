#include "services/acquiring/smartsale/AcquiringSmartSale.h"

#include "core/Logger.h"
#include "services/acquiring/smartsale/ComDriver.h"
#include "services/acquiring/smartsale/TcpDriver.h"
#include "services/acquiring/smartsale/TlvRecord.h"

#include <QDateTime>
#include <QMetaObject>
#include <QTimer>

namespace SmartSale {

namespace {

constexpr quint8 tagAmount = 0x00;
constexpr quint8 tagCurrency = 0x04;
constexpr quint8 tagConstant = 0x08;
constexpr quint8 tagTransaction = 0x0E;
constexpr quint8 tagDateTime = 0x15;
constexpr quint8 tagOperation = 0x19;
constexpr quint8 tagTerminalId = 0x1B;

constexpr int codeTerminalId = 0;
constexpr int codeApproved = 1;
constexpr int codeCancelled = 53;

QByteArray paymentFields(int amount)
{
    return encodeField(tagAmount, QByteArray::number(amount)) + encodeField(tagCurrency, "643")
           + encodeField(tagConstant, "3");
}

} // namespace

Acquiring::Acquiring(const QJsonObject &json, QObject *parent)
    : IAcquiringDevice(json, parent)
    , m_terminalId(json.value(QStringLiteral("terminal_id")).toString())
    , m_interfaceName(json.value(QStringLiteral("interface")).toString())
{
    if (m_interfaceName == QLatin1String("tcp/ip"))
        m_link = new TcpDriver(this);
    else if (m_interfaceName == QLatin1String("com"))
        m_link = new ComDriver(this);
    else
        return;
    m_link->init(json);
    connect(m_link, &IDriver::finished, this, &Acquiring::onTaskFinished);
    connect(m_link, &IDriver::failed, this, &Acquiring::onTaskFailed);
    if (m_terminalId.isEmpty())
        QTimer::singleShot(1, this, &Acquiring::testHost);
}

Acquiring::~Acquiring()
{
    // Queued operations end as cancelled when their promises go.
    m_queue.clear();
}

QFuture<AcquiringResponse> Acquiring::purchase(int amount, QList<AcquiringItem> items)
{
    Q_UNUSED(items);
    return enqueue(paymentFields(amount) + encodeField(tagOperation, "1"), true, false);
}

QFuture<AcquiringResponse> Acquiring::refund(int amount, QString systemUuid, QList<AcquiringItem> items)
{
    Q_UNUSED(items);
    QByteArray message = paymentFields(amount);
    if (!systemUuid.isEmpty())
        message += encodeField(tagTransaction, systemUuid.toUtf8());
    return enqueue(message + encodeField(tagOperation, "29"), true, false);
}

QFuture<AcquiringResponse> Acquiring::compare()
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    return enqueue(encodeField(tagDateTime, now.toLatin1()) + encodeField(tagOperation, "59"), false, false);
}

QFuture<AcquiringResponse> Acquiring::result()
{
    if (!m_link)
        return AcquiringPromise::failed(AcquiringError::SettingsNotFound);
    return AcquiringPromise::answered(AcquiringResponse(m_link->lastResult()));
}

bool Acquiring::connectToTerminal(int timeoutMs)
{
    Q_UNUSED(timeoutMs);
    testHost();
    return true;
}

void Acquiring::testHost()
{
    if (m_link)
        enqueue(encodeField(tagOperation, "26"), false, true);
}

QFuture<AcquiringResponse> Acquiring::enqueue(const QByteArray &message, bool payment, bool reportConnectionError)
{
    if (!m_link)
        return AcquiringPromise::failed(AcquiringError::SettingsNotFound);
    PromiseTask task;
    task.promise = AcquiringPromise::make();
    task.message = message;
    task.payment = payment;
    task.reportConnectionError = reportConnectionError;
    const QFuture<AcquiringResponse> future = task.promise->future();
    // Payments arrive from the pool; the queue changes only on the device's thread.
    QMetaObject::invokeMethod(
        this,
        [this, task] {
            m_queue.append(task);
            if (m_queue.size() == 1)
                send(task);
        },
        Qt::AutoConnection);
    return future;
}

void Acquiring::send(const PromiseTask &task)
{
    m_link->pushMessage(task.message + encodeField(tagTerminalId, m_terminalId.toUtf8()));
}

void Acquiring::adoptTerminalId(const QString &terminalId)
{
    if (terminalId.isEmpty() || terminalId == m_terminalId)
        return;
    m_terminalId = terminalId;
    data.insert(QStringLiteral("terminal_id"), terminalId);
    Q_EMIT changed(true);
}

void Acquiring::answerFirst(const AcquiringResponse &response)
{
    AcquiringPromise::answer(takeFirst().promise, response);
}

void Acquiring::failFirst(AcquiringError failure)
{
    AcquiringPromise::fail(takeFirst().promise, failure);
}

Acquiring::PromiseTask Acquiring::takeFirst()
{
    const PromiseTask task = m_queue.takeFirst();
    if (!m_queue.isEmpty())
        send(m_queue.first());
    return task;
}

void Acquiring::onTaskFinished()
{
    if (m_queue.isEmpty())
        return;
    const AcquiringResponse response(m_link->lastResult());
    const int code = response.getErrorCode();
    if (code == codeTerminalId) {
        // The terminal did not know the id it was sent: take the one it reported
        // and ask again, a bounded number of times.
        adoptTerminalId(response.getTerminalId());
        PromiseTask &task = m_queue.first();
        if (task.terminalIdResends < maxTerminalIdResends) {
            ++task.terminalIdResends;
            send(task);
            return;
        }
        ZT_LOG(QStringLiteral("SmartSale terminal keeps answering code 0"), "onTaskFinished", Logger::Warning);
        failFirst(AcquiringError::TerminalError);
        return;
    }
    if (code == codeApproved)
        answerFirst(response);
    else if (code == codeCancelled)
        failFirst(AcquiringError::OperationCancelled);
    else
        failFirst(AcquiringError::TerminalError);
}

void Acquiring::onTaskFailed()
{
    if (m_queue.isEmpty())
        return;
    PromiseTask &task = m_queue.first();
    // Sending a payment the terminal has taken again could charge the card twice.
    const bool mayRepeat = !(task.payment && m_link->acknowledged());
    if (task.repeats > 0 && mayRepeat) {
        --task.repeats;
        send(task);
        return;
    }
    if (!mayRepeat)
        ZT_LOG(QStringLiteral("SmartSale terminal took the payment but gave no answer; not sent again"),
               "onTaskFailed", Logger::Critical);
    if (task.reportConnectionError)
        Q_EMIT error(tr("Не удалось подключиться и проверить соединение"));
    failFirst(AcquiringError::TerminalNotConnected);
}

} // namespace SmartSale
