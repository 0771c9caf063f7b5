#pragma once

#include <QString>

class QSqlQuery;

// One modifier stored on a receipt line, as its information dialog shows it.
struct ReceiptItemRecipeChangeRow
{
    int id = 0;
    QString uuid;
    QString name;
    // Kopecks.
    int price = 0;
    double quantity = 0.0;
    bool is_removed = false;

    void fromRow(const QSqlQuery &query);
};
