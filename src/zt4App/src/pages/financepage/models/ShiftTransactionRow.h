#pragma once

#include <QString>

class QSqlQuery;

// One cash transaction of the shift as the finance page lists it, with the
// names of its category, legal entity and author.
struct ShiftTransactionRow
{
    int id = 0;
    QString uuid;
    QString shiftUuid;
    // "expense" or "replenishment"; any other word is listed but summed nowhere.
    QString type;
    int categoryId = 0;
    bool isFiscal = false;
    int legalEntityId = 0;
    // Kopecks, as stored: a withdrawal is positive too.
    int amount = 0;
    QString comment;
    int createdBy = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    qint64 deletedAt = 0;
    QString firstName;
    QString lastName;
    QString categoryName;
    QString legalName;

    void fromRow(const QSqlQuery &query);
};
