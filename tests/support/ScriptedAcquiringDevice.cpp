#include "ScriptedAcquiringDevice.h"

namespace TestSupport {

ScriptedAcquiringDevice::ScriptedAcquiringDevice(const QJsonObject &json, int actionFlags, QObject *parent)
    : IAcquiringDevice(json, parent)
    , m_actions(actionFlags)
{
}

ScriptedAcquiringDevice::~ScriptedAcquiringDevice()
{
    while (fail(OperationCancelled)) {
    }
}

QFuture<AcquiringResponse> ScriptedAcquiringDevice::purchase(int amount, QList<AcquiringItem> items)
{
    calls << QStringLiteral("purchase %1").arg(amount);
    carts << items;
    return wait();
}

QFuture<AcquiringResponse> ScriptedAcquiringDevice::refund(int amount, QString systemUuid, QList<AcquiringItem> items)
{
    calls << QStringLiteral("refund %1 %2").arg(amount).arg(systemUuid);
    carts << items;
    return wait();
}

QFuture<AcquiringResponse> ScriptedAcquiringDevice::result()
{
    calls << QStringLiteral("result");
    return wait();
}

QFuture<AcquiringResponse> ScriptedAcquiringDevice::compare()
{
    calls << QStringLiteral("compare");
    return wait();
}

bool ScriptedAcquiringDevice::connectToTerminal(int timeoutMs)
{
    calls << QStringLiteral("connect %1").arg(timeoutMs);
    return connects;
}

bool ScriptedAcquiringDevice::answer(const QJsonObject &json)
{
    if (m_pending.isEmpty())
        return false;
    auto promise = m_pending.takeFirst();
    promise->addResult(AcquiringResponse(json));
    promise->finish();
    return true;
}

bool ScriptedAcquiringDevice::fail(AcquiringError code)
{
    if (m_pending.isEmpty())
        return false;
    auto promise = m_pending.takeFirst();
    promise->setException(AcquiringException(code));
    promise->finish();
    return true;
}

bool ScriptedAcquiringDevice::drop()
{
    if (m_pending.isEmpty())
        return false;
    // A promise let go unfinished ends its future cancelled.
    m_pending.takeFirst().reset();
    return true;
}

QFuture<AcquiringResponse> ScriptedAcquiringDevice::wait()
{
    auto promise = std::make_shared<QPromise<AcquiringResponse>>();
    promise->start();
    m_pending << promise;
    return promise->future();
}

} // namespace TestSupport
