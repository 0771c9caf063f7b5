#include "LedgerAcquiringService.h"

#include "services/acquiring/AcquiringException.h"

#include <QMutexLocker>

int LedgerAcquiringService::net() const
{
    QMutexLocker lock(&m_mutex);
    int net = 0;
    for (const Entry &entry : m_ledger)
        net += entry.operation == QLatin1String("refund") ? -entry.amount : entry.amount;
    return net;
}

QFuture<QJsonObject> LedgerAcquiringService::purchase(int paymentTypeId, int, int amount, const QString &)
{
    QMutexLocker lock(&m_mutex);
    // A payment type without a terminal is no operation at all.
    if (!m_types.contains(paymentTypeId))
        return QtFuture::makeReadyFuture(QJsonObject());
    ++m_purchases;
    if (m_purchases == m_decline)
        return QtFuture::makeExceptionalFuture<QJsonObject>(AcquiringException(PaymentFailed));
    const QString uuid = QStringLiteral("sys-%1").arg(m_purchases);
    m_ledger.append({QStringLiteral("purchase"), paymentTypeId, amount, uuid});
    return QtFuture::makeReadyFuture(QJsonObject{{QStringLiteral("systemUuid"), uuid}});
}

QFuture<QJsonObject> LedgerAcquiringService::refund(int paymentTypeId, int, int amount, const QString &systemUuid,
                                                    const QString &)
{
    QMutexLocker lock(&m_mutex);
    if (!m_types.contains(paymentTypeId))
        return QtFuture::makeReadyFuture(QJsonObject());
    m_ledger.append({QStringLiteral("refund"), paymentTypeId, amount, systemUuid});
    return QtFuture::makeReadyFuture(QJsonObject{{QStringLiteral("systemUuid"), systemUuid + QStringLiteral("-r")}});
}
