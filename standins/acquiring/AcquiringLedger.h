#pragma once

#include "SberTerminalStandin.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

// The money a card terminal stand-in moved: every charge and refund it
// approved, in order, so a test sees what a payment left on the customer's
// card (net 0 after a payment that was undone).
class AcquiringLedger
{
public:
    enum class Kind { Charge, Refund };
    struct Entry
    {
        Kind kind = Kind::Charge;
        int amount = 0;
        QString reference;
    };
    // Whether the terminal declines a request: its operation code ("PUR",
    // "REF") and amount in kopecks.
    using Decline = std::function<bool(const QByteArray &operation, int kopecks)>;

    void charge(int amount, const QString &reference);
    void refund(int amount, const QString &reference);
    void clear();

    QList<Entry> entries() const;
    int count(Kind kind) const;
    qint64 charged() const;
    qint64 refunded() const;
    // Charged minus refunded.
    qint64 net() const;
    // "charge 700", "refund 700", ... in order.
    QStringList lines() const;

    // A Sber terminal that approves every purchase and refund at once and
    // writes it down, unless decline refuses it (response code "05"; nothing
    // is written). Reconciliations are approved and not written.
    SberTerminalStandin::Responder sber(Decline decline = {});

private:
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    int m_serial = 0;
};
