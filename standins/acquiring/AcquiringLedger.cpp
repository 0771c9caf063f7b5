#include "AcquiringLedger.h"

#include <QMutexLocker>

void AcquiringLedger::charge(int amount, const QString &reference)
{
    QMutexLocker lock(&m_mutex);
    m_entries.append({Kind::Charge, amount, reference});
}

void AcquiringLedger::refund(int amount, const QString &reference)
{
    QMutexLocker lock(&m_mutex);
    m_entries.append({Kind::Refund, amount, reference});
}

void AcquiringLedger::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

QList<AcquiringLedger::Entry> AcquiringLedger::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

int AcquiringLedger::count(Kind kind) const
{
    int n = 0;
    for (const Entry &entry : entries())
        n += entry.kind == kind ? 1 : 0;
    return n;
}

qint64 AcquiringLedger::charged() const
{
    qint64 sum = 0;
    for (const Entry &entry : entries())
        sum += entry.kind == Kind::Charge ? entry.amount : 0;
    return sum;
}

qint64 AcquiringLedger::refunded() const
{
    qint64 sum = 0;
    for (const Entry &entry : entries())
        sum += entry.kind == Kind::Refund ? entry.amount : 0;
    return sum;
}

qint64 AcquiringLedger::net() const
{
    return charged() - refunded();
}

QStringList AcquiringLedger::lines() const
{
    QStringList out;
    for (const Entry &entry : entries()) {
        out << QStringLiteral("%1 %2")
                   .arg(entry.kind == Kind::Charge ? QStringLiteral("charge") : QStringLiteral("refund"))
                   .arg(entry.amount);
    }
    return out;
}

SberTerminalStandin::Responder AcquiringLedger::sber(Decline decline)
{
    return [this, decline](const SberTerminalStandin::Fields &request) {
        const QByteArray code = request.value("01", "PUR");
        const int kopecks = request.value("04").toInt();
        if (decline && decline(code, kopecks))
            return SberTerminalStandin::send(SberTerminalStandin::refusal(code, "05"));
        QByteArray transaction;
        {
            QMutexLocker lock(&m_mutex);
            transaction = "LG" + QByteArray::number(++m_serial).rightJustified(6, '0');
        }
        if (code == "PUR")
            charge(kopecks, QString::fromLatin1(transaction));
        else if (code == "REF")
            refund(kopecks, QString::fromLatin1(transaction));
        return SberTerminalStandin::send(SberTerminalStandin::approval(code, transaction, kopecks, SberTerminalStandin::slip(code, kopecks)));
    };
}
