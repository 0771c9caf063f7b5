#pragma once

#include "services/kkt/base/IDevice.h"

namespace Mock {

// The simulated ATOL register of the demo and of mock mode: always connected,
// every task succeeds at once with the shape of the register's OFD status,
// but a sale with a line the register would refuse.
class KktDevice : public Kkt::IDevice
{
    Q_OBJECT
public:
    explicit KktDevice(const QJsonObject &settings, QObject *parent = nullptr);

    // Answers an empty object at once.
    QFuture<QJsonObject> ofdDiagnostics() override;

    // The answer every task gets; a sale's also carries fiscalParams.
    static QJsonObject ofdStatusAnswer();
    static QJsonObject fiscalParams(double totalRoubles);
    // Why a sale cannot go through (a line whose price times quantity is not
    // its total), or empty when it can.
    static QString sellLineFault(const QSharedPointer<Kkt::ITask> &task);
    // The error a refused sale line answers with.
    static constexpr int LineSumError = 1;

protected:
    QFuture<bool> kktConnect() override;
    QFuture<bool> kktDisconnect() override;
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override;
    QList<QSharedPointer<Kkt::ITask>> statusInfoCommands() const override;
    QSharedPointer<Kkt::ITask> statusCommand() const override;
    // The sum of the sale's lines, in roubles.
    double sellTotalRoubles(const QSharedPointer<Kkt::ITask> &task) const;

private:
    const QSharedPointer<Kkt::ITask> m_status;
};

} // namespace Mock
