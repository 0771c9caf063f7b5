#pragma once

#include <QString>

class QSqlQuery;

// A dish a keg can be sold as.
struct KegMenuRow
{
    int id = 0;
    QString uuid;
    QString name;

    void fromRow(const QSqlQuery &query);
};
