#pragma once

#include "services/acquiring/smartsale/IDriver.h"

namespace SmartSale {

// The SmartSale link over a serial port of the process-wide hub; the port
// stays open between exchanges.
class ComDriver : public IDriver
{
    Q_OBJECT
public:
    explicit ComDriver(QObject *parent = nullptr);
    ~ComDriver() override;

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
    QString portName() const { return m_portName; }
    int baudRate() const { return m_baudRate; }

private:
    void handleRead(const QByteArray &bytes);
    void handleError(const QString &text);

    QString m_portName;
    int m_baudRate = 115200;
    QByteArray m_buffer;
    int m_askTimeoutMs = 1000;
};

} // namespace SmartSale
