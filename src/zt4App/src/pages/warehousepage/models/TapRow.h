#pragma once

#include <QString>

class QSqlQuery;

// A tap a keg can be put on.
struct TapRow
{
    // The tap's id as text, as the keg flows carry it.
    QString id;
    QString name;

    void fromRow(const QSqlQuery &query);
};
