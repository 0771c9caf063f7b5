#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <cstdio>

// A menu of `dishes` dishes spread over `categories` top-level categories, one in three with a long
// name, prices from 100 to 590 roubles, for the menu grid benchmarks.
inline bool seedMenu(QSqlDatabase db, int dishes, int categories)
{
    const auto uuidOf = [](char kind, int n) {
        return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n, 35, 10, QLatin1Char('0'));
    };
    bool ok = db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO menu_category (id, uuid, name) VALUES (?, ?, ?)"));
    for (int id = 1; ok && id <= categories; ++id) {
        query.addBindValue(id);
        query.addBindValue(uuidOf('c', id));
        query.addBindValue(QStringLiteral("Раздел %1").arg(id));
        ok = query.exec();
    }
    query.prepare(QStringLiteral("INSERT INTO menu (id, uuid, category_id, name, price, is_bulk, is_active, is_free_price, "
                                 "sort_position, is_favorite, is_stopped, measurement, created_at, updated_at) "
                                 "VALUES (?, ?, ?, ?, ?, 0, 1, 0, ?, 0, 0, 'шт', 0, 0)"));
    for (int id = 1; ok && id <= dishes; ++id) {
        query.addBindValue(id);
        query.addBindValue(uuidOf('m', id));
        query.addBindValue(id % categories + 1);
        query.addBindValue(id % 3 == 0 ? QStringLiteral("Суп-пюре из тыквы со сливками %1").arg(id)
                                       : QStringLiteral("Блюдо %1").arg(id));
        query.addBindValue(10000 + (id % 50) * 1000);
        query.addBindValue(id);
        ok = query.exec();
    }
    if (!ok)
        std::fprintf(stderr, "cannot write the menu: %s\n", qPrintable(query.lastError().text()));
    return ok && db.commit();
}
