#pragma once

#include <QString>

class QSqlQuery;

// A keg on a tap that a dish can be poured from.
struct TapKegRow
{
    QString uuid;
    QString tap_id;
    QString tap_name;
    // Litres.
    double quantity = 0.0;
    double used_quantity = 0.0;
    QString markcode;
    QString rr_status;
    QString rr_description;
    qint64 expired_min_date = 0;
    // Kopecks.
    int price = 0;
    QString menu_name;
    QString menu_description;
    // No column fills it.
    bool is_horeca = false;

    void fromRow(const QSqlQuery &query);
};
