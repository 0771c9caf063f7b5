#pragma once

#include "services/acquiring/smartsale/IDriver.h"

class QTcpSocket;

namespace SmartSale {

// The SmartSale link over TCP.
class TcpDriver : public IDriver
{
    Q_OBJECT
public:
    explicit TcpDriver(QObject *parent = nullptr);
    ~TcpDriver() override;

    void init(const QJsonObject &deviceJson) override;
    bool isConnected() const override;
    void connectToTerminal() override;
    void disconnectFromTerminal() override;
    void write(const QByteArray &bytes, qint64 count) override;
    qint64 bytesAvailable() const override;
    qint64 read(char *destination, qint64 maximum) override;
    QByteArray readAll() override;
    int askTimeout() const override { return m_askTimeoutMs; }

    void setAskTimeout(int ms) { m_askTimeoutMs = ms; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

private:
    QTcpSocket *m_socket;
    QString m_host;
    quint16 m_port = 0;
    int m_askTimeoutMs = 5000;
};

} // namespace SmartSale
