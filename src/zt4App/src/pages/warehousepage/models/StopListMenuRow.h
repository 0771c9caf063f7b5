#pragma once

#include <QString>

class QSqlQuery;

// One dish on sale with its stop state, who stopped it and its kegs on taps,
// plus the tick the warehouse page's stop-list panel sets on it.
struct StopListMenuRow
{
    int id = 0;
    QString uuid;
    int category_id = 0;
    QString name_category;
    int legal_entity_id = 0;
    QString name;
    QString vat;
    QString taxation;
    // Kopecks.
    int price = 0;
    bool is_bulk = false;
    bool is_active = false;
    int sort_position = 0;
    QString image;
    QString icon;
    QString icon_color;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
    // Litres on taps and poured from them.
    double keg_quantity = 0.0;
    double keg_used_quantity = 0.0;
    bool is_stopped = false;
    int stopped_by = 0;
    qint64 stopped_at = 0;
    QString stopped_comment;
    QString user_name;
    // Not read: every load starts unticked.
    bool is_check = false;

    void fromRow(const QSqlQuery &query);
};
