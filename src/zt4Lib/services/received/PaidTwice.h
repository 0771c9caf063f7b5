#pragma once

#include <QList>
#include <QString>

#include <limits>

// One receipt paid on two terminals that did not hear each other. Both
// payments and both fiscal documents stay: they are real money and real
// documents, and a return is due. Every party keeps one version of the
// receipt's figures and lines, the same everywhere, by one rule: the version
// of the terminal whose first live payment of the receipt is the earliest;
// where two took theirs in the same second, the smaller terminal uuid's.
// Payments travel on both roads with their terminal and time, so each party
// can apply it from what it holds. Header only: the back office's stand-in
// applies the same rule.
class PaidTwice
{
public:
    // What one terminal paid of the receipt.
    struct Payer
    {
        QString terminal;
        qint64 firstPaidAt = std::numeric_limits<qint64>::max();
        qint64 paid = 0;
    };

    // Adds one live payment to its terminal's entry; a payment without its terminal is none of them.
    static void count(QList<Payer> &payers, const QString &terminal, qint64 createdAt, qint64 amount)
    {
        if (terminal.isEmpty())
            return;
        for (Payer &payer : payers) {
            if (payer.terminal == terminal) {
                payer.firstPaidAt = qMin(payer.firstPaidAt, createdAt);
                payer.paid += amount;
                return;
            }
        }
        payers.append({terminal, createdAt, amount});
    }

    // The terminal whose version stands; empty where fewer than two paid.
    static QString versionOf(const QList<Payer> &payers)
    {
        if (payers.size() < 2)
            return {};
        const Payer *first = &payers.first();
        for (const Payer &payer : payers) {
            if (payer.firstPaidAt < first->firstPaidAt
                || (payer.firstPaidAt == first->firstPaidAt && payer.terminal < first->terminal))
                first = &payer;
        }
        return first->terminal;
    }
};
