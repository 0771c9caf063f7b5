#include "LedgerAcquiringService.h"

#include "services/acquiring/AcquiringException.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>

int LedgerAcquiringService::net() const
{
    QMutexLocker lock(&m_mutex);
    int net = 0;
    for (const Entry &entry : m_ledger)
        net += entry.operation == QLatin1String("refund") ? -entry.amount : entry.amount;
    return net;
}

void LedgerAcquiringService::setLedgerFile(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_file = path;
    for (const Entry &entry : read(path)) {
        if (entry.operation == QLatin1String("refund"))
            ++m_refunds;
        else
            ++m_purchases;
    }
}

QList<LedgerAcquiringService::Entry> LedgerAcquiringService::read(const QString &path)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        Entry entry;
        entry.operation = QString::fromUtf8(fields.at(0));
        entry.systemUuid = QString::fromUtf8(fields.at(1));
        entry.amount = fields.at(2).toInt();
        entry.receiptUuid = QString::fromUtf8(fields.value(3));
        entry.time = fields.value(4).toLongLong();
        entries.append(entry);
    }
    return entries;
}

QFuture<QJsonObject> LedgerAcquiringService::purchase(int paymentTypeId, int, int amount, const QString &receiptUuid)
{
    QMutexLocker lock(&m_mutex);
    // A payment type without a terminal is no operation at all.
    if (!m_types.contains(paymentTypeId))
        return QtFuture::makeReadyFuture(QJsonObject());
    ++m_purchases;
    if (m_purchases == m_decline)
        return QtFuture::makeExceptionalFuture<QJsonObject>(AcquiringException(PaymentFailed));
    const QString uuid = QStringLiteral("sys-%1").arg(m_purchases);
    book({QStringLiteral("purchase"), paymentTypeId, amount, uuid, receiptUuid, QDateTime::currentSecsSinceEpoch()});
    return QtFuture::makeReadyFuture(QJsonObject{{QStringLiteral("systemUuid"), uuid}});
}

QFuture<QJsonObject> LedgerAcquiringService::refund(int paymentTypeId, int, int amount, const QString &systemUuid,
                                                    const QString &receiptUuid)
{
    QMutexLocker lock(&m_mutex);
    if (!m_types.contains(paymentTypeId))
        return QtFuture::makeReadyFuture(QJsonObject());
    ++m_refunds;
    if (m_refunds == m_declineRefund)
        return QtFuture::makeExceptionalFuture<QJsonObject>(AcquiringException(PaymentFailed));
    book({QStringLiteral("refund"), paymentTypeId, amount, systemUuid, receiptUuid, QDateTime::currentSecsSinceEpoch()});
    return QtFuture::makeReadyFuture(QJsonObject{{QStringLiteral("systemUuid"), systemUuid + QStringLiteral("-r")}});
}

QFuture<QString> LedgerAcquiringService::lastPurchase(int paymentTypeId, int, int amount)
{
    QMutexLocker lock(&m_mutex);
    const QList<Entry> entries = m_file.isEmpty() ? m_ledger : read(m_file);
    if (!m_types.contains(paymentTypeId) || entries.isEmpty())
        return QtFuture::makeReadyFuture(QString());
    const Entry &last = entries.last();
    const bool charge = last.operation == QLatin1String("purchase") && last.amount == amount;
    return QtFuture::makeReadyFuture(charge ? last.systemUuid : QString());
}

QFuture<QList<IAcquiringService::LastOperation>> LedgerAcquiringService::lastOperations()
{
    QMutexLocker lock(&m_mutex);
    const QList<Entry> entries = m_file.isEmpty() ? m_ledger : read(m_file);
    QList<LastOperation> told;
    for (qsizetype i = std::max<qsizetype>(0, entries.size() - kJournalTold); i < entries.size(); ++i) {
        LastOperation operation;
        operation.terminal = QStringLiteral("Ledger");
        operation.operation = entries.at(i).operation;
        // A refund is an operation of its own, under the id its answer gave.
        operation.transactionId = entries.at(i).operation == QLatin1String("refund")
            ? entries.at(i).systemUuid + QStringLiteral("-r")
            : entries.at(i).systemUuid;
        operation.amount = entries.at(i).amount;
        operation.time = entries.at(i).time;
        told << operation;
    }
    return QtFuture::makeReadyFuture(told);
}

void LedgerAcquiringService::book(const Entry &entry)
{
    m_ledger.append(entry);
    if (m_file.isEmpty())
        return;
    QFile file(m_file);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write(QStringLiteral("%1 %2 %3 %4")
                       .arg(entry.operation, entry.systemUuid)
                       .arg(entry.amount)
                       .arg(entry.receiptUuid)
                       .toUtf8()
                   + ' ' + QByteArray::number(entry.time) + '\n');
        file.flush();
    }
}
