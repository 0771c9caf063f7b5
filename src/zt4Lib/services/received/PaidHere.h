#pragma once

#include <QString>

// Whether a receipt counts as paid here: paid or fiscalised, and one of its
// payments or fiscal records was made by this terminal. Judged by the
// receipt's own rows and the terminal they name, which last: the change
// queue's trim and a point database taken back from the back office leave
// them. A payment or fiscal record from before rows named their terminal
// counts as this terminal's while the change queue still holds it, as it
// always did (PaymentTerminal: only that queue tells whose an unnamed row is).
// A terminal without its uuid yet has paid nothing by name.
class PaidHere
{
public:
    // On the calling thread's connection.
    static bool receipt(const QString &receiptUuid, const QString &terminalUuid);
};
