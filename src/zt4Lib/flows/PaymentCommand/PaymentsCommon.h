#pragma once

#include <QJsonArray>
#include <QList>

// Checks over the payment array of a sale.
class PaymentsCommon
{
public:
    // Every payment is to be fiscalised ("enableFiskal" true); an empty array is.
    static bool allFiscal(const QJsonArray &payments);
    // A payment's type is served by an acquiring terminal.
    static bool haveAcquiring(const QJsonArray &payments, QList<int> acquiringTypeIds);
};
