#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The receipts one payment works on, fixed once before its first command runs
// and read by every command after it: a receipt that gets paid or fiscalised
// by something else meanwhile, or added to the order, does not change what
// this payment touches.
struct PaymentScope
{
    // Set once the receipts are fixed; until then each command reads them itself.
    bool fixed = false;
    QString orderUuid;
    // The receipts to pay (and to fiscalise).
    QStringList receiptUuids;
    // Receipts of a sale cut short whose fiscal document exists: they are only
    // flagged and queued, never paid or registered again.
    QStringList finishUuids;
    // Payment rows of a sale cut short whose card charge stands: they stay,
    // count as paid and are never charged again.
    QSet<QString> keptPayments;
    // What the kept payments pay, by receipt.
    QHash<QString, qint64> keptByReceipt;
    // The payment types of the kept payments, by receipt: a card payment
    // entered again goes to the receipts its type has not charged yet.
    QHash<QString, QSet<int>> keptTypesByReceipt;
    // The card charges that stand for the receipts to pay, to finish and
    // those of the open order that have their document, by payment type: a
    // card payment entered again for the whole order is reduced by them,
    // never charged a second time.
    QHash<int, qint64> keptByType;
    // What those receipts come to: the whole order as the cashier enters it again.
    qint64 due = 0;
    // The same over the receipts to pay and to finish only: the rest of an
    // order whose other receipts were paid alone before, entered again.
    QHash<int, qint64> restKeptByType;
    qint64 restDue = 0;
    // A receipt to pay was marked paid by a sale cut short after its charges:
    // the checks made before those charges are not made again.
    bool resumed = false;
};
