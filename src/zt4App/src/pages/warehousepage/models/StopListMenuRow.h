#pragma once

#include "pages/menupage/models/MenuDish.h"

#include <QString>

class QSqlQuery;

// One dish on sale with its stop state, who stopped it and its kegs on taps,
// plus the tick the warehouse page's stop-list panel sets on it.
struct StopListMenuRow : MenuDish
{
    QString name_category;
    int stopped_by = 0;
    qint64 stopped_at = 0;
    QString user_name;
    // Not read: every load starts unticked.
    bool is_check = false;

    void fromRow(const QSqlQuery &query);
};
