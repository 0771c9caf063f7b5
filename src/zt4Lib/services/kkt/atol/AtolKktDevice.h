#pragma once

#include "services/kkt/base/IDevice.h"

namespace Atol {

// The ATOL fiscal register. Until its driver is wired in it cannot connect:
// every task is answered -3 "cannot connect", nothing reaches a register.
class KktDevice : public Kkt::IDevice
{
    Q_OBJECT
public:
    explicit KktDevice(const QJsonObject &settings, QObject *parent = nullptr);

    // Several terminals reach one register over TCP/IP when none keeps the connection.
    bool isShared() const override;
    QFuture<QJsonObject> ofdDiagnostics() override;

    int port() const { return m_port; }

protected:
    QFuture<bool> kktConnect() override;
    QFuture<bool> kktDisconnect() override;
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override;
    QList<QSharedPointer<Kkt::ITask>> statusInfoCommands() const override;
    QSharedPointer<Kkt::ITask> statusCommand() const override;

private:
    static constexpr int tcpIpPort = 2;

    const int m_port;
    const QSharedPointer<Kkt::ITask> m_status;
    const QList<QSharedPointer<Kkt::ITask>> m_info;
};

} // namespace Atol
