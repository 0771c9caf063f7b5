#include "LedgerAcquiringService.h"

#include "services/acquiring/AcquiringException.h"

#include <QFile>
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
    book({QStringLiteral("purchase"), paymentTypeId, amount, uuid});
    return QtFuture::makeReadyFuture(QJsonObject{{QStringLiteral("systemUuid"), uuid}});
}

QFuture<QJsonObject> LedgerAcquiringService::refund(int paymentTypeId, int, int amount, const QString &systemUuid,
                                                    const QString &)
{
    QMutexLocker lock(&m_mutex);
    if (!m_types.contains(paymentTypeId))
        return QtFuture::makeReadyFuture(QJsonObject());
    ++m_refunds;
    if (m_refunds == m_declineRefund)
        return QtFuture::makeExceptionalFuture<QJsonObject>(AcquiringException(PaymentFailed));
    book({QStringLiteral("refund"), paymentTypeId, amount, systemUuid});
    return QtFuture::makeReadyFuture(QJsonObject{{QStringLiteral("systemUuid"), systemUuid + QStringLiteral("-r")}});
}

void LedgerAcquiringService::book(const Entry &entry)
{
    m_ledger.append(entry);
    if (m_file.isEmpty())
        return;
    QFile file(m_file);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write(QStringLiteral("%1 %2 %3\n").arg(entry.operation, entry.systemUuid).arg(entry.amount).toUtf8());
        file.flush();
    }
}
