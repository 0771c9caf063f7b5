#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>

namespace Sber {

// The transport-neutral link to a Sber card terminal: holds the request of
// the current operation, drives connect, write, read, and ends each operation
// with finished() (a final answer is in lastResult()) or failed().
class IDriver : public QObject
{
    Q_OBJECT
public:
    explicit IDriver(QObject *parent = nullptr);
    ~IDriver() override;

    // May be called from any thread: the frame goes out from the link's thread.
    void pushMessage(const QByteArray &frame, const QString &operation);
    QJsonObject lastResult() const;
    bool testHost();
    QString currentOperation() const { return m_currentOperation; }

    virtual void init(const QJsonObject &deviceJson) = 0;
    virtual bool isConnected() const = 0;
    virtual void disconnectFromTerminal() = 0;
    virtual bool connectToTerminal() = 0;
    virtual qint64 write(const QByteArray &frame, int len) = 0;
    virtual int timeoutForPay() const = 0;
    virtual int timeoutForTlvb() const = 0;
    virtual void clear() = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual qint64 read(char *buffer, qint64 size) = 0;
    virtual QByteArray readAll() = 0;
    virtual bool parseMessage(const QByteArray &chunk, const QString &operation) = 0;

Q_SIGNALS:
    void connected();
    void disconnected();
    void readyRead();
    void errorOccurred();
    void failed();
    void finished();

protected:
    void start();
    void setAnswer(const QJsonObject &answer);

    QString m_currentOperation;
    QByteArray m_requestFrame;

protected Q_SLOTS:
    // The TCP link also fails an operation the terminal hung up on.
    virtual void onDisconnected();

private Q_SLOTS:
    void connectToHost();
    void onConnected();
    void onReadyRead();

private:
    // result() of the device may read it from a payment's pool thread.
    mutable QMutex m_answerLock;
    QJsonObject m_answerJson;
};

} // namespace Sber
