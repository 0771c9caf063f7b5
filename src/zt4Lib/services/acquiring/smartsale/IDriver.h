#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

namespace SmartSale {

// The link to a SmartSale card terminal: sends one message as frames, each
// acknowledged, waits for the answer under a deadline, acknowledges the
// terminal's intermediate messages and ends the exchange with EOT. It
// answers finished() (a final answer with a response code is in
// lastResult()) or failed().
class IDriver : public QObject
{
    Q_OBJECT
public:
    explicit IDriver(QObject *parent = nullptr);
    ~IDriver() override;

    // May be called from any thread: the exchange runs on the link's thread.
    void pushMessage(const QByteArray &message);
    QJsonObject lastResult() const;
    void clear();
    // Whether the terminal acknowledged a frame of the last exchange: a
    // payment it took must not be sent again.
    bool acknowledged() const { return m_acknowledged; }

    virtual void init(const QJsonObject &deviceJson) = 0;
    virtual bool isConnected() const = 0;
    virtual void connectToTerminal() = 0;
    virtual void disconnectFromTerminal() = 0;
    virtual void write(const QByteArray &bytes, qint64 count) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual qint64 read(char *destination, qint64 maximum) = 0;
    virtual QByteArray readAll() = 0;
    virtual int askTimeout() const = 0;

    int deadline() const { return m_deadlineMs; }
    // Tests shorten the limits (the terminal's are askTimeout() and 45 s).
    void setDeadline(int ms) { m_deadlineMs = ms; }

    static QString timeoutText();
    // A message whose parts run past maxMessageSize.
    static QString tooLongText();

Q_SIGNALS:
    void connected();
    void disconnected();
    void readyRead();
    void errorOccurred();
    void failed();
    void finished();

private Q_SLOTS:
    void onSocketReadyReadACK();
    void onSocketReadyReadData();
    void onConnected();
    void onDisconnected();
    void onError();
    void connectToHost();

private:
    enum class Reader { None, Ack, Data };

    void start();
    void onReadyRead();
    void parseMessage(const QByteArray &message);
    void sendEotAndFailed();
    void sendEotAndFinished();
    void endExchange();
    void onDeadLineTimerTimeout();
    void setResult(const QVariantMap &result);
    void setFailure(const QVariant &code, const QString &text);

    QList<QByteArray> m_frames;
    int m_repeat = 3;
    QTimer m_ackTimer;
    QTimer m_deadlineTimer;
    QTimer m_connectTimer;
    QByteArray m_receive;
    QByteArray m_message;
    mutable QMutex m_resultLock;
    QVariantMap m_result;
    Reader m_reader = Reader::None;
    bool m_active = false;
    bool m_acknowledged = false;
    int m_deadlineMs = 45000;
};

} // namespace SmartSale
