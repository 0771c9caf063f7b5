#pragma once

#include "services/kkt/base/IDevice.h"

namespace Kassatka {

// The Kassatka fiscal register. Until its protocol is wired in it cannot
// connect: every task is answered -3, and a task type it has no command for -9.
class KktDevice : public Kkt::IDevice
{
    Q_OBJECT
public:
    explicit KktDevice(const QJsonObject &settings, QObject *parent = nullptr);

    QFuture<QJsonObject> ofdDiagnostics() override;

    // The task types this register has commands for.
    static bool supports(int taskType);

protected:
    QFuture<bool> kktConnect() override;
    QFuture<bool> kktDisconnect() override;
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override;
    QList<QSharedPointer<Kkt::ITask>> statusInfoCommands() const override;
    QSharedPointer<Kkt::ITask> statusCommand() const override;

private:
    const QSharedPointer<Kkt::ITask> m_status;
};

} // namespace Kassatka
