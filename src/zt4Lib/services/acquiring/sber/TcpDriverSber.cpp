#include "services/acquiring/sber/TcpDriverSber.h"

#include "core/Logger.h"
#include "services/acquiring/TerminalAddress.h"
#include "services/acquiring/sber/SberCommon.h"
#include "services/acquiring/sber/TlvBuilder.h"

#include <QTcpSocket>
#include <QTimerEvent>

namespace Sber {

namespace {

constexpr int connectWaitMs = 500;
// The length counts the two marker bytes and the body.
constexpr qsizetype minFrameLength = 2;
const QString purchase = QStringLiteral("purchase");
const QString refund = QStringLiteral("refund");
const QString compare = QStringLiteral("compare");

bool isFinalCode(const QString &operation, const QByteArray &code)
{
    if (operation == purchase || operation == refund)
        return code == "PUR" || code == "REF" || code == "VOI";
    return operation == compare && code == "SRV";
}

} // namespace

TcpDriver::TcpDriver(QObject *parent) : IDriver(parent), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &IDriver::connected);
    connect(m_socket, &QTcpSocket::disconnected, this, &IDriver::disconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &IDriver::errorOccurred);
    connect(m_socket, &QTcpSocket::readyRead, this, &IDriver::readyRead);
}

TcpDriver::~TcpDriver()
{
    // Nothing reaches a half-destroyed link while the socket goes.
    m_socket->disconnect(this);
}

void TcpDriver::init(const QJsonObject &deviceJson)
{
    const TerminalAddress address = TerminalAddress::fromDeviceJson(deviceJson);
    m_host = address.host;
    m_port = address.port;
}

void TcpDriver::setTimeouts(int payMs, int tlvMs)
{
    m_payTimeoutMs = payMs;
    m_tlvTimeoutMs = tlvMs;
}

bool TcpDriver::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TcpDriver::disconnectFromTerminal()
{
    // A close we ask for is not the terminal hanging up on an operation.
    m_awaitingAnswer = false;
    m_socket->disconnectFromHost();
    m_socket->close();
}

bool TcpDriver::connectToTerminal()
{
    m_socket->connectToHost(m_host, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    return m_socket->waitForConnected(connectWaitMs);
}

qint64 TcpDriver::write(const QByteArray &frame, int len)
{
    m_answerBuffer.clear();
    stopSocketTlvTimer();
    setAnswer({});
    // The limit runs from the write: a terminal that never answers ends the operation too.
    if (m_payTimerId)
        killTimer(m_payTimerId);
    m_payTimerId = startTimer(m_payTimeoutMs);
    m_awaitingAnswer = true;
    return len == -1 ? m_socket->write(frame) : m_socket->write(frame.constData(), len);
}

void TcpDriver::clear()
{
    stopSocketTlvTimer();
    if (m_payTimerId) {
        killTimer(m_payTimerId);
        m_payTimerId = 0;
    }
    m_answerBuffer.clear();
    setAnswer({});
}

void TcpDriver::stopSocketTlvTimer()
{
    if (m_tlvTimerId) {
        killTimer(m_tlvTimerId);
        m_tlvTimerId = 0;
    }
}

qint64 TcpDriver::bytesAvailable() const
{
    return m_socket->bytesAvailable();
}

qint64 TcpDriver::read(char *buffer, qint64 size)
{
    return m_socket->read(buffer, size);
}

QByteArray TcpDriver::readAll()
{
    return m_socket->readAll();
}

bool TcpDriver::parseMessage(const QByteArray &chunk, const QString &operation)
{
    if (!m_awaitingAnswer || (operation != purchase && operation != refund && operation != compare))
        return false;
    stopSocketTlvTimer();
    // Each chunk of a long operation (PIN entry, host exchange) moves the limit on.
    if (m_payTimerId)
        killTimer(m_payTimerId);
    m_payTimerId = startTimer(m_payTimeoutMs);

    m_answerBuffer += chunk;
    while (m_answerBuffer.size() >= 2) {
        const qsizetype length = (quint8(m_answerBuffer.at(0)) << 8) | quint8(m_answerBuffer.at(1));
        // A length that does not even cover the marker is no frame: what follows
        // it cannot be told apart from noise, so nothing more is read as an answer.
        if (length < minFrameLength) {
            ZT_LOG(QStringLiteral("Sber terminal sent a frame of length %1; its answer is refused").arg(length),
                   "parseMessage", Logger::Critical);
            m_answerBuffer.clear();
            setAnswer({});
            stopSocketTlvTimer();
            if (m_payTimerId) {
                killTimer(m_payTimerId);
                m_payTimerId = 0;
            }
            failOperation();
            return false;
        }
        const qsizetype total = length + 2;
        if (m_answerBuffer.size() < total)
            break;
        TlvBuilder answer;
        answer.parseFromBytes(m_answerBuffer.mid(4, total - 4));
        m_answerBuffer.remove(0, total);
        const QByteArray operationTag = QByteArray::fromHex("81");
        if (!answer.contains(operationTag))
            continue;
        const QByteArray code = answer.getByTag(operationTag);
        const QJsonObject info = SberCommon::defaultInfo(answer, operation);
        if (isFinalCode(operation, code)) {
            setAnswer(SberCommon::compareParse(info, answer));
            m_awaitingAnswer = false;
            stopSocketTlvTimer();
            killTimer(m_payTimerId);
            m_payTimerId = 0;
            return true;
        }
        // Another operation code first (a status message): keep waiting on this connection.
        setAnswer(info);
    }
    // Part of a frame is here; the rest must follow within the gap limit.
    if (!m_answerBuffer.isEmpty())
        m_tlvTimerId = startTimer(m_tlvTimeoutMs);
    return false;
}

void TcpDriver::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    if (id != m_tlvTimerId && id != m_payTimerId) {
        IDriver::timerEvent(event);
        return;
    }
    stopSocketTlvTimer();
    if (m_payTimerId) {
        killTimer(m_payTimerId);
        m_payTimerId = 0;
    }
    failOperation();
}

void TcpDriver::failOperation()
{
    const bool wasAwaiting = m_awaitingAnswer;
    disconnectFromTerminal();
    if (wasAwaiting)
        Q_EMIT failed();
}

void TcpDriver::onDisconnected()
{
    const bool hungUp = m_awaitingAnswer;
    m_awaitingAnswer = false;
    IDriver::onDisconnected();
    // The terminal closed before its final answer.
    if (hungUp)
        Q_EMIT failed();
}

} // namespace Sber
