#pragma once

#include "services/acquiring/sber/IDriverSber.h"

class QTcpSocket;

namespace Sber {

// The link over TCP: a fresh connection per request, answers framed on a
// buffer (L, 96 F2, TLV body; a surplus waits for the next frame), the final
// answer chosen by its operation code, and two time-outs.
class TcpDriver : public IDriver
{
    Q_OBJECT
public:
    explicit TcpDriver(QObject *parent = nullptr);
    ~TcpDriver() override;

    void init(const QJsonObject &deviceJson) override;
    bool isConnected() const override;
    void disconnectFromTerminal() override;
    bool connectToTerminal() override;
    qint64 write(const QByteArray &frame, int len) override;
    int timeoutForPay() const override { return m_payTimeoutMs; }
    int timeoutForTlvb() const override { return m_tlvTimeoutMs; }
    void clear() override;
    qint64 bytesAvailable() const override;
    qint64 read(char *buffer, qint64 size) override;
    QByteArray readAll() override;
    bool parseMessage(const QByteArray &chunk, const QString &operation) override;

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    void stopSocketTlvTimer();
    // Tests shorten these (the terminal's own limits are 120 s and 30 s).
    void setTimeouts(int payMs, int tlvMs);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void onDisconnected() override;
    void failOperation();

    QTcpSocket *m_socket;
    QString m_host;
    quint16 m_port = 0;
    QByteArray m_answerBuffer;
    int m_tlvTimerId = 0;
    int m_payTimerId = 0;
    // True from the write until the final answer or a failure: a close or a
    // time-out in between fails the operation.
    bool m_awaitingAnswer = false;
    int m_payTimeoutMs = 120000;
    int m_tlvTimeoutMs = 30000;
};

} // namespace Sber
