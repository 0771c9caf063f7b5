#pragma once

#include <QString>

class QSqlQuery;

// One sale receipt of the current order as the payment page's receipt chips
// show it, with the total of its live items.
struct ReceiptRow
{
    QString uuid;
    QString order_uuid;
    bool is_paid = false;
    QString name;
    QString taxation;
    int total_receipt = 0;

    // Fills the row from the query's current result row, by column name.
    void fromRow(const QSqlQuery &query);
};
