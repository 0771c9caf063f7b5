#pragma once

#include "services/acquiring/AcquiringPromise.h"
#include "services/acquiring/IAcquiringDevice.h"

namespace SmartSale {

class IDriver;

// A SmartSale card terminal over TCP or a serial port. Operations queue
// and go to the terminal one at a time; the queue is touched only on the
// device's thread.
class Acquiring : public IAcquiringDevice
{
    Q_OBJECT
public:
    struct PromiseTask
    {
        AcquiringPromise::Pointer promise;
        // The request without its terminal id, which is added at each sending,
        // so a re-sent request carries the id the terminal reported.
        QByteArray message;
        int repeats = 2;
        bool reportConnectionError = false;
        // A payment the terminal acknowledged is never sent again.
        bool payment = false;
        int terminalIdResends = 0;
    };

    explicit Acquiring(const QJsonObject &json, QObject *parent = nullptr);
    ~Acquiring() override;

    QFuture<AcquiringResponse> purchase(int amount, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> refund(int amount, QString systemUuid, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> result() override;
    QFuture<AcquiringResponse> compare() override;
    // Queues a connection test; its outcome shows only through error().
    bool connectToTerminal(int timeoutMs) override;
    bool disconnect() override { return true; }
    void annul() override {}
    int actions() const override { return CompareAction; }
    QJsonObject lastStatus() const override { return {}; }
    bool isShared() const override { return false; }

    IDriver *link() const { return m_link; }
    QString terminalId() const { return m_terminalId; }

    static constexpr int maxTerminalIdResends = 2;

private Q_SLOTS:
    void onTaskFinished();
    void onTaskFailed();

private:
    QFuture<AcquiringResponse> enqueue(const QByteArray &message, bool payment, bool reportConnectionError);
    void testHost();
    void send(const PromiseTask &task);
    void answerFirst(const AcquiringResponse &response);
    void failFirst(AcquiringError failure);
    // Removes the task on the line and sends the next one waiting.
    PromiseTask takeFirst();
    void adoptTerminalId(const QString &terminalId);

    IDriver *m_link = nullptr;
    QString m_terminalId;
    QString m_interfaceName;
    QList<PromiseTask> m_queue;
};

} // namespace SmartSale
