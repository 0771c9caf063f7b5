#pragma once

#include <QList>
#include <QSet>
#include <QString>

class AppEnv;

// A receipt open here that another terminal paid: the payer's payments,
// lines and totals are the receipt. A line added here that the payment did
// not cover leaves it, removed and queued as removed, so that both terminals
// and the back office keep the receipt as paid; the user is told its order's
// number.
class PaidElsewhere
{
public:
    // On the calling pool thread, after the received rows were written:
    // removes the late lines of the receipts and answers the numbers of
    // their orders where any line was removed. A receipt whose figures here
    // differed, or that lost a line, is queued again as the payer left it,
    // newer than what this terminal may have sent of it before.
    static QList<int> leave(AppEnv *env, const QSet<QString> &receipts, const QSet<QString> &differed);
    static QString text(int orderNumber);
};
