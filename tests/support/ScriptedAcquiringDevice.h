#pragma once

#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/IAcquiringDevice.h"

#include <QJsonObject>
#include <QList>
#include <QPromise>
#include <QStringList>

#include <memory>

namespace TestSupport {

// An acquiring device whose operations wait until the test answers them;
// every call is recorded in order ("purchase 1500", "refund 700 tx", ...).
class ScriptedAcquiringDevice : public IAcquiringDevice
{
    Q_OBJECT
public:
    explicit ScriptedAcquiringDevice(const QJsonObject &json = {}, int actionFlags = 0, QObject *parent = nullptr);
    ~ScriptedAcquiringDevice() override;

    QFuture<AcquiringResponse> purchase(int amount, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> refund(int amount, QString systemUuid, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> result() override;
    QFuture<AcquiringResponse> compare() override;
    bool connectToTerminal(int timeoutMs) override;
    bool disconnect() override { return true; }
    void annul() override { calls << QStringLiteral("annul"); }
    int actions() const override { return m_actions; }
    void cancel() override { calls << QStringLiteral("cancel"); }
    // As every driver: stored with the terminal user that made it.
    bool isShared() const override { return false; }

    // Answers the operation waiting longest; false when none waits.
    bool answer(const QJsonObject &json);
    bool fail(AcquiringError code);
    // Leaves the operation waiting longest unanswered, as a terminal stopped under it; false when none waits.
    bool drop();
    int waiting() const { return int(m_pending.size()); }

    QStringList calls;
    QList<QList<AcquiringItem>> carts;
    bool connects = true;

private:
    QFuture<AcquiringResponse> wait();

    int m_actions = 0;
    QList<std::shared_ptr<QPromise<AcquiringResponse>>> m_pending;
};

} // namespace TestSupport
