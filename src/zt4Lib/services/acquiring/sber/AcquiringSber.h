#pragma once

#include "services/acquiring/AcquiringPromise.h"
#include "services/acquiring/IAcquiringDevice.h"

class TlvBuilder;

namespace Sber {

class IDriver;

// A Sber card terminal over TCP/IP: each operation is one request frame
// through the link; the link's final answer or failure completes it.
class Acquiring : public IAcquiringDevice
{
    Q_OBJECT
public:
    explicit Acquiring(const QJsonObject &json, QObject *parent = nullptr);
    ~Acquiring() override;

    QFuture<AcquiringResponse> purchase(int amount, QList<AcquiringItem> items) override;
    // The terminal refunds by amount; the purchase's transaction id is not sent.
    QFuture<AcquiringResponse> refund(int amount, QString systemUuid, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> result() override;
    QFuture<AcquiringResponse> compare() override;
    bool connectToTerminal(int timeoutMs) override;
    bool disconnect() override;
    void annul() override;
    int actions() const override { return CompareAction; }
    bool isShared() const override { return false; }

    IDriver *link() const { return m_link; }
    QString currentOperation() const { return m_currentOperation; }
    // The request frame: 00, length, 96 F2, then the TLV body.
    static QByteArray requestFrame(const QString &operation, int amount);
    // A frame of any body: its length in two bytes, 96 F2, then the body.
    static QByteArray frame(const TlvBuilder &body);

private Q_SLOTS:
    void onTaskFinished();
    void onTaskFailed();

private:
    QFuture<AcquiringResponse> startOperation(const QString &operation, int amount);
    void begin(const AcquiringPromise::Pointer &promise, const QByteArray &frame, const QString &operation);
    // A close the device asks for ends the operation it cut short.
    void closeLink();

    AcquiringPromise::Pointer m_pending;
    QByteArray m_requestFrame;
    QString m_currentOperation;
    IDriver *m_link = nullptr;
    QString m_interfaceName;
};

} // namespace Sber
