#include "PrinterConnection.h"

#include "core/Logger.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QTcpSocket>

namespace Printing {

namespace {

constexpr int kWriteWaitMs = 1000;

void logDebug(const QString &text, const char *function, int line)
{
    Logger::debugInfo(text, ZT_FILE, function, line, Logger::Debug);
}

} // namespace

PrinterConnection::PrinterConnection(const char *logName)
    : m_logName(logName)
{
}

PrinterConnection::~PrinterConnection()
{
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
    }
}

QString PrinterConnection::socketErrorName(QAbstractSocket::SocketError error)
{
    const char *key = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

void PrinterConnection::logSocketError(QAbstractSocket::SocketError error)
{
    logDebug(QStringLiteral("PosPrinter TcpSocket onError. error: ") + socketErrorName(error), "onTcpError", __LINE__);
}

bool PrinterConnection::open(const QString &address, quint16 port, int timeoutMs, qsizetype queued)
{
    m_failed = false;
    m_socket = std::make_unique<QTcpSocket>();
    QObject::connect(m_socket.get(), &QTcpSocket::errorOccurred, m_socket.get(),
                     [this](QAbstractSocket::SocketError error) {
                         logSocketError(error);
                         // A wait that runs out judges itself by what is left to write.
                         if (error != QAbstractSocket::SocketTimeoutError)
                             m_failed = true;
                     });
    m_socket->connectToHost(address, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (m_socket->waitForConnected(timeoutMs)) {
        QString line;
        QDebug(&line) << QStringLiteral("%1::connectToPrinter connected to printer ").arg(QLatin1String(m_logName))
                      << address << " queue.count: " << queued;
        logDebug(line, "connectToPrinter", __LINE__);
        m_failed = false;
        return true;
    }
    logDebug(QStringLiteral("%1::connectToPrinter QTcpSocket error").arg(QLatin1String(m_logName)), "connectToPrinter",
             __LINE__);
    logDebug(m_socket->errorString(), "connectToPrinter", __LINE__);
    m_socket->disconnect();
    m_socket.reset();
    m_failed = true;
    return false;
}

bool PrinterConnection::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void PrinterConnection::write(const QByteArray &bytes)
{
    if (m_failed || bytes.isEmpty())
        return;
    if (!isOpen() || m_socket->write(bytes) != bytes.size())
        m_failed = true;
}

void PrinterConnection::waitWritten(int timeoutMs)
{
    if (m_failed || !m_socket || m_socket->bytesToWrite() == 0)
        return;
    if (!m_socket->waitForBytesWritten(timeoutMs) && m_socket->bytesToWrite() > 0)
        m_failed = true;
}

bool PrinterConnection::close(int settleMs)
{
    if (!m_socket)
        return false;
    while (!m_failed && m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(kWriteWaitMs) && m_socket->bytesToWrite() > 0)
            m_failed = true;
    }
    QElapsedTimer settle;
    settle.start();
    while (!m_failed && settle.elapsed() < settleMs) {
        const int left = int(settleMs - settle.elapsed());
        // Status bytes a printer volunteers are read and dropped.
        if (m_socket->waitForReadyRead(qBound(1, left, 100)) && m_socket->isOpen())
            m_socket->readAll();
        if (!isOpen())
            m_failed = true;
    }
    m_socket->disconnect();
    m_socket->close();
    m_socket.reset();
    return !m_failed;
}

} // namespace Printing
