#include "services/acquiring/sber/AcquiringSber.h"

#include "core/Logger.h"
#include "services/acquiring/AcquiringOperation.h"
#include "services/acquiring/sber/TcpDriverSber.h"
#include "services/acquiring/sber/TlvBuilder.h"

#include <QDateTime>
#include <QMetaObject>
#include <QThread>

namespace Sber {

namespace {

QByteArray operationCode(const QString &operation)
{
    if (operation == AcquiringOperation::PURCHASE)
        return "PUR";
    if (operation == AcquiringOperation::REFUND)
        return "REF";
    return "SRV";
}

} // namespace

Acquiring::Acquiring(const QJsonObject &json, QObject *parent)
    : IAcquiringDevice(json, parent), m_interfaceName(json.value(QStringLiteral("interface")).toString())
{
    if (m_interfaceName != QLatin1String("tcp/ip"))
        return;
    m_link = new TcpDriver(this);
    m_link->init(json);
    connect(m_link, &IDriver::finished, this, &Acquiring::onTaskFinished);
    connect(m_link, &IDriver::failed, this, &Acquiring::onTaskFailed);
}

Acquiring::~Acquiring()
{
    // An operation cut short by the device going away is cancelled.
    if (m_pending)
        AcquiringPromise::fail(m_pending, AcquiringError::OperationCancelled);
}

QByteArray Acquiring::requestFrame(const QString &operation, int amount)
{
    TlvBuilder body;
    body.addTag(QByteArray::fromHex("01"), operationCode(operation));
    body.addTag(QByteArray::fromHex("02"), "1");
    body.addTagString(QByteArray::fromHex("03"), QString::number(QDateTime::currentSecsSinceEpoch()));
    if (operation == AcquiringOperation::COMPARE)
        body.addTagString(QByteArray::fromHex("1a"), QStringLiteral("2"));
    else
        body.addTagBCDNumber(QByteArray::fromHex("04"), qint32(amount));
    return frame(body);
}

QByteArray Acquiring::frame(const TlvBuilder &body)
{
    // The length field is two bytes, high byte first: a body of 254 bytes or more needs both.
    const qint32 length = body.encodedLength() + 2;
    QByteArray out;
    out.append(char((length >> 8) & 0xFF));
    out.append(char(length & 0xFF));
    out.append("\x96\xF2", 2);
    return out + body.getAsByteArray();
}

QFuture<AcquiringResponse> Acquiring::purchase(int amount, QList<AcquiringItem> items)
{
    Q_UNUSED(items);
    return startOperation(AcquiringOperation::PURCHASE, amount);
}

QFuture<AcquiringResponse> Acquiring::refund(int amount, QString systemUuid, QList<AcquiringItem> items)
{
    Q_UNUSED(systemUuid);
    Q_UNUSED(items);
    return startOperation(AcquiringOperation::REFUND, amount);
}

QFuture<AcquiringResponse> Acquiring::compare()
{
    return startOperation(AcquiringOperation::COMPARE, 0);
}

QFuture<AcquiringResponse> Acquiring::result()
{
    if (!m_link)
        return AcquiringPromise::failed(AcquiringError::SettingsNotFound);
    return AcquiringPromise::answered(AcquiringResponse(m_link->lastResult()));
}

QFuture<AcquiringResponse> Acquiring::startOperation(const QString &operation, int amount)
{
    if (!m_link)
        return AcquiringPromise::failed(AcquiringError::SettingsNotFound);
    const QByteArray frame = requestFrame(operation, amount);
    if (operation == AcquiringOperation::COMPARE)
        ZT_LOG(QStringLiteral("Response for compare device: ") + QString::fromLatin1(frame.toHex()), "compare",
               Logger::Debug);
    const AcquiringPromise::Pointer promise = AcquiringPromise::make();
    // Payments are started from the pool; the operation belongs to the device's thread.
    QMetaObject::invokeMethod(
        this, [this, promise, frame, operation] { begin(promise, frame, operation); }, Qt::AutoConnection);
    return promise->future();
}

void Acquiring::begin(const AcquiringPromise::Pointer &promise, const QByteArray &frame, const QString &operation)
{
    // One operation at a time: a second one is refused instead of cutting the first short.
    if (m_pending) {
        ZT_LOG(QStringLiteral("Sber terminal is busy with %1; %2 refused").arg(m_currentOperation, operation),
               "begin", Logger::Warning);
        AcquiringPromise::fail(promise, AcquiringError::TerminalBusy);
        return;
    }
    m_pending = promise;
    m_requestFrame = frame;
    m_currentOperation = operation;
    m_link->pushMessage(frame, operation);
}

void Acquiring::onTaskFinished()
{
    const AcquiringResponse response(m_link->lastResult());
    if (m_currentOperation == AcquiringOperation::TEST_HOST || !m_pending)
        return;
    const AcquiringPromise::Pointer promise = std::exchange(m_pending, {});
    if (response.getErrorCode() != 0 && response.getErrorCode() != 1)
        AcquiringPromise::fail(promise, AcquiringError::TerminalError);
    else
        AcquiringPromise::answer(promise, response);
}

void Acquiring::onTaskFailed()
{
    if (m_currentOperation == AcquiringOperation::TEST_HOST || !m_pending)
        return;
    AcquiringPromise::fail(std::exchange(m_pending, {}), AcquiringError::TerminalNotConnected);
}

bool Acquiring::connectToTerminal(int timeoutMs)
{
    Q_UNUSED(timeoutMs);
    if (!m_link)
        return false;
    // A test would cut the payment's connection; the busy link is connected.
    if (m_pending)
        return m_link->isConnected();
    if (!m_link->testHost())
        return false;
    m_currentOperation = AcquiringOperation::TEST_HOST;
    m_requestFrame.clear();
    return true;
}

void Acquiring::closeLink()
{
    if (!m_link || !m_link->isConnected())
        return;
    m_link->disconnectFromTerminal();
    if (m_pending)
        AcquiringPromise::fail(std::exchange(m_pending, {}), AcquiringError::OperationCancelled);
}

bool Acquiring::disconnect()
{
    if (QThread::currentThread() == thread())
        closeLink();
    else
        QMetaObject::invokeMethod(this, &Acquiring::closeLink, Qt::QueuedConnection);
    return true;
}

void Acquiring::annul()
{
    disconnect();
}

} // namespace Sber
