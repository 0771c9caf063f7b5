#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTcpServer;

// A SmartSale card terminal on 127.0.0.1 or on the master side of a
// pseudo-terminal pair (the point of sale opens the slave as its serial
// port). Each request frame gets the next scripted reply: refusals (0x0F)
// before the ACK, or no ACK at all, then the answer messages in order.
class SmartSaleTerminalStandin : public QObject
{
    Q_OBJECT
public:
    using Fields = QList<QPair<quint8, QByteArray>>;

    struct Answer
    {
        Fields fields;
        int delayMs = 0;          // after the ACK or the previous answer's ACK
        bool badCrcFirst = false; // first sent with a broken check sum, then again when refused
        qsizetype splitAt = 0;    // sent in two writes, 50 ms apart, cut here
        // Instead of the answer: this many full part frames, each saying more
        // parts follow, and never the last one.
        int partsWithoutEnd = 0;
    };
    struct Reply
    {
        int refusals = 0;         // 0x0F to this many copies of the request before the ACK
        bool neverAck = false;
        char ackByte = 0x06;      // what the terminal answers a good request with
        QList<Answer> answers;    // every answer but the last waits for the point of sale's ACK
    };
    using Responder = std::function<Reply(const Fields &request)>;

    explicit SmartSaleTerminalStandin(QObject *parent = nullptr);
    ~SmartSaleTerminalStandin() override;

    bool listenTcp(quint16 port = 0);
    quint16 port() const;
    // Opens a pseudo-terminal pair; comPort() is the slave's path.
    bool openPty();
    QString comPort() const { return m_slavePath; }

    void enqueue(const Reply &reply);
    void setResponder(Responder responder);
    // The same reply to every request once the queued ones are used up.
    void setDefaultReply(const Reply &reply);

    QList<Fields> requests() const { return m_requests; }
    // Every ACK, EOT and refusal byte the point of sale sent, in order.
    QByteArray controlBytes() const { return m_control; }
    int connectionCount() const { return m_connections; }

    static QByteArray field(const Fields &fields, quint8 tag);
    static Answer finalAnswer(int code, const QByteArray &terminalId = "T1",
                              const QByteArray &transactionId = "RRN1", int kopecks = 0,
                              const QString &slip = {});
    static Answer intermediate();
    // A slip field as the terminal writes it: records split by "~", the slip record keyed "0xDF".
    static QByteArray slipField(const QString &slip);
    static Responder approving(int delayMs);

    static QByteArray encode(const Fields &fields);
    static QByteArray singleFrame(const QByteArray &message);
    // A part frame of the largest size with a filler field; more parts follow it.
    static QByteArray unfinishedPartFrame();

    // Part frames sent so far by answers that never end.
    int partsSent() const { return m_partsSent; }

private:
    struct Session;
    void attach(const std::shared_ptr<Session> &session);
    void feed(const std::shared_ptr<Session> &session, const QByteArray &bytes);
    void onRequest(const std::shared_ptr<Session> &session, const QByteArray &frame);
    void sendAnswer(const std::shared_ptr<Session> &session);
    void sendParts(const std::shared_ptr<Session> &session, int index, int left);
    void readPty();

    QTcpServer *m_server = nullptr;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier *m_notifier = nullptr;
    std::shared_ptr<Session> m_ptySession;

    QList<Reply> m_script;
    Responder m_responder;
    QList<Fields> m_requests;
    QByteArray m_control;
    int m_connections = 0;
    int m_partsSent = 0;
};
