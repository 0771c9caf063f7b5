#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>

#include <memory>

class QTcpSocket;

namespace Printing {

// The raw TCP connection of one network printer job, used on the thread that
// opened it. Anything that keeps bytes from reaching the printer marks it
// failed: a refused or short write, a wait for written bytes that gives up
// with bytes left, a socket error, or the printer hanging up before the
// terminal does. Once failed, further writes are dropped.
class PrinterConnection
{
public:
    // logName opens the connect log lines ("SPosPrinter", "ZplPrinter").
    explicit PrinterConnection(const char *logName);
    ~PrinterConnection();

    PrinterConnection(const PrinterConnection &) = delete;
    PrinterConnection &operator=(const PrinterConnection &) = delete;

    bool open(const QString &address, quint16 port, int timeoutMs, qsizetype queued);
    bool isOpen() const;
    bool failed() const { return m_failed; }

    void write(const QByteArray &bytes);
    // Waits until what was written has left, at most timeoutMs.
    void waitWritten(int timeoutMs);
    // Sends what is left, keeps the connection open for settleMs so that a
    // printer hanging up meanwhile is noticed, then closes. True when
    // everything went out.
    bool close(int settleMs);

    static QString socketErrorName(QAbstractSocket::SocketError error);
    static void logSocketError(QAbstractSocket::SocketError error);

private:
    const char *m_logName;
    std::unique_ptr<QTcpSocket> m_socket;
    bool m_failed = false;
};

} // namespace Printing
