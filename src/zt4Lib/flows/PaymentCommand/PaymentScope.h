#pragma once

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
    QStringList receiptUuids;
};
