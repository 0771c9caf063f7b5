#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A network receipt or label printer on 127.0.0.1 for tests and the run
// command: it records the bytes of every connection and can refuse
// connections, leave them unanswered, read late, or hang up mid-stream.
// It lives on the thread that made it; tests wait with the event loop running.
class PrinterStandin : public QObject
{
    Q_OBJECT
public:
    explicit PrinterStandin(QObject *parent = nullptr);
    ~PrinterStandin() override;

    // Listens on 127.0.0.1, on a free port when port is 0.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }

    // Stops listening: a connect to the port is refused at once.
    void refuse();
    // Keeps the port but answers no new connect, which then waits out the
    // caller's time-out (the listen queue is full and further requests are
    // dropped). Linux only; false when it could not be arranged.
    bool stall();
    // Back to accepting on the same port after refuse() or stall().
    bool resume();

    // Reads each connection's bytes only this long after it was accepted.
    void setReadDelayMs(int ms) { m_readDelayMs = ms; }
    // Hangs up a connection once it has received this many bytes; the rest
    // of what arrived is not recorded. -1: never.
    void setCloseAfterBytes(qsizetype bytes) { m_closeAfter = bytes; }

    // The bytes of each accepted connection, in order of acceptance.
    QList<QByteArray> connections() const;
    // Connections that have ended (closed by either side).
    int finishedCount() const { return m_finished; }
    int connectionCount() const { return int(m_connections.size()); }
    void clear();

Q_SIGNALS:
    // One connection ended; its bytes are complete.
    void connectionFinished(int index, QByteArray bytes);

private:
    struct Connection
    {
        QTcpSocket *socket = nullptr;
        QByteArray bytes;
        bool reading = false;
        bool done = false;
    };

    void onNewConnection();
    void readFrom(int index);
    void finish(int index);
    void closeStall();

    QTcpServer m_server;
    quint16 m_port = 0;
    int m_readDelayMs = 0;
    qsizetype m_closeAfter = -1;
    QList<Connection> m_connections;
    int m_finished = 0;
    int m_stallFd = -1;
    QList<int> m_fillerFds;
};
