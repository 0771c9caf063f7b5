#pragma once

#include <QString>

class QSqlQuery;

// A paid sale receipt of the order that still has something to return.
struct NotReturnReceipt
{
    int id = 0;
    QString uuid;
    // Of the receipt's legal entity; empty when none matches.
    QString name;
    QString taxation;
    // Kopecks, before client bonuses were spent on it.
    int total = 0;
    bool checked = false;

    void fromRow(const QSqlQuery &query);
};
