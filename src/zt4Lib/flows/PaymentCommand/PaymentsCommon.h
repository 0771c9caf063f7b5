#pragma once

#include "records/Shift.h"

#include <QJsonArray>
#include <QList>

// Checks over the payment array of a sale.
class PaymentsCommon
{
public:
    // Every payment is to be fiscalised ("enableFiskal" true); an empty array is.
    static bool allFiscal(const QJsonArray &payments);
    // The sale is fiscalised: every payment is, and the general shift was opened
    // with fiscalisation (one opened without it never reaches a register; no
    // shift held yet counts as fiscal).
    static bool fiscalSale(const Shift &generalShift, const QJsonArray &payments);
    // A payment's type is served by an acquiring terminal.
    static bool haveAcquiring(const QJsonArray &payments, QList<int> acquiringTypeIds);
};
