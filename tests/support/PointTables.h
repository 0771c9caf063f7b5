#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// The point database's tables of clients, kegs, the change queue, users and
// the back office's reference rows, as the schema and its later migrations
// leave them, for tests that write and read those rows.
namespace PointTables {

inline const QHash<QString, QString> &createStatements()
{
    static const QHash<QString, QString> statements{
        {"client",
         "CREATE TABLE IF NOT EXISTS client (id INTEGER, uuid TEXT NOT NULL, is_active INTEGER NOT NULL, "
         "firstname TEXT, lastname TEXT, patronymic TEXT, phone_number TEXT, is_male INTEGER NOT NULL, "
         "comment TEXT, bonus_balance INTEGER, date_birth TEXT, email TEXT, card_number TEXT, "
         "discount_id INTEGER, created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, total_spent INTEGER, "
         "UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)"},
        {"tap",
         "CREATE TABLE IF NOT EXISTS tap (id INTEGER, name TEXT NOT NULL, created_by INTEGER, "
         "created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"keg",
         "CREATE TABLE IF NOT EXISTS keg (id INTEGER, uuid TEXT NOT NULL, menu_id INTEGER, nomenclature_id INTEGER, "
         "quantity INTEGER, used_quantity INTEGER, tap_id INTEGER, markcode TEXT, rr_status TEXT, "
         "rr_description TEXT, produced_at INTEGER, opened_at INTEGER, expired_at INTEGER, rotted_at INTEGER, "
         "created_by INTEGER, created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, "
         "UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)"},
        {"keg_action",
         "CREATE TABLE IF NOT EXISTS keg_action (id INTEGER, uuid TEXT NOT NULL, keg_uuid TEXT NOT NULL, "
         "quantity INTEGER, type TEXT NOT NULL, receipt_item_uuid TEXT, tap_id INTEGER, created_by INTEGER, "
         "created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)"},
        {"sync",
         "CREATE TABLE IF NOT EXISTS sync (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT NOT NULL, "
         "entity_uuid TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, is_sync NUMERIC NOT NULL, "
         "updated_by INTEGER, updated_at INTEGER)"},
        {"mqtt_sync",
         "CREATE TABLE IF NOT EXISTS mqtt_sync (uuid TEXT NOT NULL, entity_uuid TEXT NOT NULL, name TEXT NOT NULL, "
         "body TEXT NOT NULL, is_sync NUMERIC NOT NULL)"},
        {"user_general",
         "CREATE TABLE IF NOT EXISTS user_general (id INTEGER, firstname TEXT, lastname TEXT, patronymic TEXT, "
         "pin TEXT, role_description TEXT, access TEXT, email TEXT, phone_number TEXT, created_at INTEGER, "
         "updated_at INTEGER, deleted_at INTEGER, is_active BOOLEAN, inn TEXT, tip_code TEXT, "
         "UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"legal_entity",
         "CREATE TABLE IF NOT EXISTS legal_entity (id INTEGER, uuid TEXT PRIMARY KEY, parent_id INTEGER, type TEXT, "
         "taxation TEXT, name TEXT, reverse_name TEXT, inn TEXT, kpp TEXT, legal_address TEXT, post_address TEXT, "
         "created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)"},
        {"order_status",
         "CREATE TABLE IF NOT EXISTS order_status (id INTEGER, name TEXT, title TEXT, color TEXT, "
         "is_active INTEGER DEFAULT 1, created_at INTEGER, updated_at INTEGER, "
         "UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"payment_type",
         "CREATE TABLE IF NOT EXISTS payment_type (id INTEGER, type TEXT NOT NULL, name TEXT NOT NULL, "
         "is_fiscal INTEGER, is_active INTEGER, icon TEXT NOT NULL, image TEXT, created_at INTEGER, "
         "updated_at INTEGER, deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"hall",
         "CREATE TABLE IF NOT EXISTS hall (id INTEGER, name TEXT NOT NULL, created_at INTEGER, updated_at INTEGER, "
         "deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"table",
         "CREATE TABLE IF NOT EXISTS `table` (id INTEGER, hall_id INTEGER NOT NULL, name TEXT NOT NULL, "
         "x NUMERIC NOT NULL, y NUMERIC NOT NULL, width NUMERIC NOT NULL, height NUMERIC NOT NULL, "
         "shape TEXT NOT NULL, max_guests INTEGER NOT NULL, created_at INTEGER, updated_at INTEGER, "
         "deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"department",
         "CREATE TABLE IF NOT EXISTS department (id INTEGER, name TEXT NOT NULL, created_at INTEGER, "
         "updated_at INTEGER, deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"finance_category",
         "CREATE TABLE IF NOT EXISTS finance_category (id INTEGER, parent_id INTEGER, name TEXT NOT NULL, "
         "is_active BOOLEAN, allow_replenishment BOOLEAN, allow_expense BOOLEAN, allow_transfer BOOLEAN, "
         "allow_in_terminal BOOLEAN, created_at INTEGER NOT NULL, updated_at INTEGER, deleted_at INTEGER, "
         "UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"barcode",
         "CREATE TABLE IF NOT EXISTS barcode (id INTEGER, menu_id INTEGER NOT NULL, barcode TEXT NOT NULL, "
         "created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"promo_image",
         "CREATE TABLE IF NOT EXISTS promo_image (uuid TEXT PRIMARY KEY, name TEXT, "
         "is_active INTEGER NOT NULL DEFAULT 1, image TEXT NOT NULL, is_order_screen INTEGER DEFAULT 1, "
         "is_queue INTEGER DEFAULT 1, start_at TEXT, end_at TEXT, schedule TEXT, timeout INTEGER, "
         "created_by TEXT, created_at TEXT, updated_at TEXT, deleted_at TEXT, "
         "UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)"},
        {"order_delivery",
         "CREATE TABLE IF NOT EXISTS order_delivery (id INTEGER, uuid TEXT, order_uuid TEXT, "
         "arrivement_date INTEGER, change INTEGER, additional_phone_numbers TEXT, client_name TEXT, "
         "phone_number TEXT, pickup_code TEXT, real_phone_number TEXT, created_at INTEGER, updated_at INTEGER, "
         "deleted_at INTEGER, UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)"},
        {"menu_category",
         "CREATE TABLE IF NOT EXISTS menu_category (id INTEGER, uuid TEXT NOT NULL, parent_id TEXT, "
         "name TEXT NOT NULL, image TEXT, icon TEXT, icon_color TEXT, background_color TEXT, created_at INTEGER, "
         "updated_at INTEGER, deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"nomenclature",
         "CREATE TABLE IF NOT EXISTS nomenclature (id INTEGER, uuid TEXT, category_id INTEGER, type TEXT, "
         "name TEXT, default_quantity_gross INTEGER, default_quantity_net INTEGER, default_quantity INTEGER, "
         "default_quantity_writeoff INTEGER, default_cold_percent INTEGER, default_hot_percent INTEGER, "
         "protein NUMERIC, fat NUMERIC, carbohydrate NUMERIC, kilocalories NUMERIC, description TEXT, "
         "compound TEXT, allergens TEXT, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, "
         "deleted_at INTEGER, measurement TEXT, measurement_code TEXT, image TEXT, sale_specification TEXT, "
         "UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)"},
        {"recipe",
         "CREATE TABLE IF NOT EXISTS recipe (id INTEGER, uuid TEXT, nomenclature_id INTEGER, is_default BOOL, "
         "name TEXT, recipe_size_id INTEGER, price INTEGER, quantity NUMERIC, is_active BOOL, active_from NUMERIC, "
         "active_to NUMERIC, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, deleted_at INTEGER, "
         "min_quantity_in NUMERIC, quantity_in NUMERIC, step_quantity_in NUMERIC, process_description TEXT, "
         "UNIQUE(\"uuid\" ASC) ON CONFLICT REPLACE)"},
        {"recipe_change",
         "CREATE TABLE IF NOT EXISTS recipe_change (id INTEGER, uuid TEXT, recipe_change_group_id INTEGER, "
         "nomenclature_id INTEGER, nomenclature_recipe_id INTEGER, is_active BOOLEAN, is_required BOOLEAN, "
         "is_multiple BOOLEAN, name TEXT, type TEXT, created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, "
         "max_steps INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"recipe_change_to",
         "CREATE TABLE IF NOT EXISTS recipe_change_to (id INTEGER, recipe_change_id INTEGER, nomenclature_id INTEGER, "
         "nomenclature_recipe_id INTEGER, price INTEGER, step_quantity NUMERIC, step_max INTEGER, step_min INTEGER, "
         "is_sub_free BOOLEAN, is_active BOOLEAN, by_writeoff BOOLEAN, created_at INTEGER, updated_at INTEGER, "
         "deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"discount",
         "CREATE TABLE IF NOT EXISTS discount (id INTEGER, type TEXT NOT NULL, name TEXT NOT NULL, "
         "percent INTEGER NOT NULL, sum INTEGER NOT NULL, description TEXT NOT NULL, entity TEXT NOT NULL, "
         "entity_io_type TEXT NOT NULL, calc_type TEXT NOT NULL, for TEXT, is_active BOOLEAN DEFAULT FALSE, "
         "is_default BOOLEAN DEFAULT FALSE, is_steps BOOLEAN DEFAULT FALSE, created_at INTEGER, "
         "updated_at INTEGER, deleted_at INTEGER, UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
        {"discount_step",
         "CREATE TABLE IF NOT EXISTS discount_step (id INTEGER, discount_id INTEGER NOT NULL, step INTEGER, "
         "percent INTEGER, up_amount INTEGER, created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, "
         "UNIQUE(\"id\" ASC) ON CONFLICT REPLACE)"},
    };
    return statements;
}

inline bool create(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    return createStatements().contains(table) && query.exec(createStatements().value(table));
}

// Inserts one row of named column values, every value bound.
inline bool insert(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << QLatin1Char('`') + column + QLatin1Char('`');
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                      .arg(table, quoted.join(QStringLiteral(", ")),
                           QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace PointTables
