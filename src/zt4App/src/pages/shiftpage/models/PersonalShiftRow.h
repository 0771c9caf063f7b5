#pragma once

#include <QString>

class QSqlQuery;

// One personal shift with the names of the person who holds it.
struct PersonalShiftRow
{
    int id = 0;
    QString uuid;
    QString parentUuid;
    QString type;
    int number = 0;
    int userId = 0;
    int createdBy = 0;
    qint64 createdAt = 0;
    // 0 while the shift is open.
    qint64 closedAt = 0;
    qint64 updatedAt = 0;
    // Empty when the user is no longer listed.
    QString firstname;
    QString lastname;

    void fromRow(const QSqlQuery &query);
};
