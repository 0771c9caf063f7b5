#pragma once

#include <QString>

class QSqlQuery;

// How part of a receipt's money goes back: one of its payments, or the
// client bonuses given back or taken back.
struct ReturnReceiptPayment
{
    int id = 0;
    QString uuid;
    QString receipt_uuid;
    // Kopecks.
    int value = 0;
    QString type;
    QString title;
    QString icon;
    bool is_fiscal = false;
    QString fiscal_state;

    // The receipt's bonuses, read with each payment row: spent (given back)
    // and accrued (taken back). Not shown.
    int expense_bonus = 0;
    int replenishment_bonus = 0;

    // What the return of the ticked items gives back by this row, as the return will: money by
    // a payment, bonuses given back or taken back by a bonus row. Kopecks.
    int returned = 0;
    // A bonus row of the accrued bonuses, taken back.
    bool takenBack = false;

    // A payment row, or only the bonuses of a receipt without payments (empty uuid).
    void fromRow(const QSqlQuery &query);
    bool isPayment() const { return !uuid.isEmpty(); }

    static ReturnReceiptPayment bonus(int value, const QString &title, bool takenBack);
};
