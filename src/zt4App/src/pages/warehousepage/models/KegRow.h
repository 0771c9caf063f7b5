#pragma once

#include <QString>

class QSqlQuery;

// One keg that is not deleted, with the dish it is sold as and its tap.
struct KegRow
{
    QString uuid;
    QString menu_name;
    // Litres.
    double quantity = 0.0;
    double used_quantity = 0.0;
    // Negative when more was poured than put in.
    double residue = 0.0;
    // Empty while the keg stands on no tap.
    QString tap_id;
    QString markcode;
    qint64 opened_at = 0;
    qint64 expired_at = 0;
    qint64 rotted_at = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
    QString tap_name;

    void fromRow(const QSqlQuery &query);
};
