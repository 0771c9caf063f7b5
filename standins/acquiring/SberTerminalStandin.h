#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A Sber card terminal on 127.0.0.1: reads length-prefixed frames (L, 96 F2,
// TLV body) and answers each request with the next scripted reply: chunks of
// bytes sent after a delay, a close, or nothing at all.
class SberTerminalStandin : public QObject
{
    Q_OBJECT
public:
    struct Step
    {
        QByteArray bytes;     // sent as one write
        int delayMs = 0;      // after the previous step
        bool close = false;   // closes the connection instead of sending
    };
    using Reply = QList<Step>;
    // Request fields by one-byte tag in hexadecimal ("01", "04" ...).
    using Fields = QMap<QByteArray, QByteArray>;
    using Responder = std::function<Reply(const Fields &request)>;

    explicit SberTerminalStandin(QObject *parent = nullptr);
    ~SberTerminalStandin() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    void stop();

    // Replies to the next requests, in order; once they are used up the
    // responder answers (by default: silence).
    void enqueue(const Reply &reply);
    void setResponder(Responder responder);

    QList<Fields> requests() const { return m_requests; }
    QList<QByteArray> rawRequests() const { return m_rawRequests; }
    int connectionCount() const { return m_connections; }

    // One answer frame; tags in hexadecimal text, values as bytes.
    static QByteArray frame(const QList<QPair<QByteArray, QByteArray>> &fields);
    // An approval (9B "00") with transaction id, amount in kopecks and a slip in code page 866.
    static QByteArray approval(const QByteArray &operationCode, const QByteArray &transactionId, int kopecks,
                               const QString &slip);
    static QByteArray refusal(const QByteArray &operationCode, const QByteArray &responseCode);
    // A final-looking answer without a response code.
    static QByteArray withoutCode(const QByteArray &operationCode);
    static QByteArray cp866(const QString &text);
    static Reply send(const QByteArray &bytes, int delayMs = 0);
    // The slip of an approved operation: its name ("ОПЛАТА", "ВОЗВРАТ", a reconciliation's), the time
    // and the sum.
    static QString slip(const QByteArray &operationCode, int kopecks);
    // Answers every request with an approval of its own operation and amount after delayMs.
    static Responder approving(int delayMs);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void play(QTcpSocket *socket, const Reply &reply, int from);

    QTcpServer *m_server;
    QList<Reply> m_script;
    Responder m_responder;
    QList<Fields> m_requests;
    QList<QByteArray> m_rawRequests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    int m_connections = 0;
};
