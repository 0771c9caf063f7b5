#pragma once

#include "env/AppEnv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cmath>

// Rows of the menu, modifiers, discounts, clients, receipts, items and kegs
// that the receipt-item flow tests write into a migrated point database: each
// function answers a row (column → value) with the required columns filled.
namespace ItemFlowFixtures {

constexpr qint64 kCreated = 1700000000;

inline QVariantMap with(QVariantMap row, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

inline QVariantMap menu(int id, int price, bool bulk, const QVariantMap &more = {})
{
    return with({{"id", id},
                 {"uuid", QStringLiteral("menu-%1").arg(id)},
                 {"name", QStringLiteral("Блюдо %1").arg(id)},
                 {"price", price},
                 {"is_bulk", bulk ? 1 : 0},
                 {"is_active", 1},
                 {"is_free_price", 0},
                 {"sort_position", id},
                 {"created_at", kCreated},
                 {"updated_at", kCreated}},
                more);
}

inline QVariantMap nomenclature(int id, const QString &uuid)
{
    return {{"id", id}, {"uuid", uuid}, {"name", uuid}, {"created_at", kCreated}, {"updated_at", kCreated}};
}

inline QVariantMap recipe(int id, const QString &uuid, int price, double quantityIn)
{
    return {{"id", id},           {"uuid", uuid},           {"price", price},
            {"quantity_in", quantityIn}, {"created_at", kCreated}, {"updated_at", kCreated}};
}

inline QVariantMap discount(int id, const QString &type, const QString &calcType, int percent, int sum,
                            bool steps = false)
{
    return {{"id", id},
            {"type", type},
            {"name", QStringLiteral("Скидка %1").arg(id)},
            {"percent", percent},
            {"sum", sum},
            {"description", ""},
            {"entity", ""},
            {"entity_io_type", ""},
            {"calc_type", calcType},
            {"is_active", 1},
            {"is_steps", steps ? 1 : 0}};
}

inline QVariantMap discountStep(int id, int discountId, int percent, int upAmount)
{
    return {{"id", id}, {"discount_id", discountId}, {"step", id}, {"percent", percent}, {"up_amount", upAmount}};
}

inline QVariantMap client(const QString &uuid, int discountId, int totalSpent)
{
    return {{"uuid", uuid},
            {"is_active", 1},
            {"is_male", 1},
            {"firstname", QStringLiteral("Гость")},
            {"discount_id", discountId},
            {"total_spent", totalSpent}};
}

inline QVariantMap receipt(const QString &uuid, const QString &orderUuid, const QVariantMap &more = {})
{
    return with({{"uuid", uuid},
                 {"shift_uuid", QStringLiteral("5e1f0000-0000-4000-8000-000000000001")},
                 {"order_uuid", orderUuid},
                 {"type", QStringLiteral("full")},
                 {"discount_base_percent", 0},
                 {"discount_base_sum", 0},
                 {"discount_amount", 0},
                 {"created_at", kCreated},
                 {"updated_at", kCreated}},
                more);
}

// A line of a receipt without discounts: its price is the menu price, its
// total the menu price times the quantity.
inline QVariantMap item(const QString &uuid, const QString &receiptUuid, int menuId, int menuPrice, double quantity,
                        const QVariantMap &more = {})
{
    return with({{"uuid", uuid},
                 {"receipt_uuid", receiptUuid},
                 {"menu_id", menuId},
                 {"recipe_id", 0},
                 {"menu_price", menuPrice},
                 {"recipe_price", 0},
                 {"price", menuPrice},
                 {"quantity", quantity},
                 {"total", qint64(std::trunc(menuPrice * quantity))},
                 {"discount_id", 0},
                 {"discount_amount", 0},
                 {"discount_receipt", 0},
                 {"discount_base_percent", 0},
                 {"discount_base_sum", 0},
                 {"status", QStringLiteral("pending")},
                 {"created_by", 7},
                 {"created_at", kCreated},
                 {"updated_at", kCreated}},
                more);
}

// An undiscounted modifier line of an option.
inline QVariantMap line(const QString &uuid, const QString &itemUuid, int option, int basePrice, double quantity,
                        const QVariantMap &more = {})
{
    return with({{"uuid", uuid},
                 {"receipt_item_uuid", itemUuid},
                 {"recipe_change_to_id", option},
                 {"base_price", basePrice},
                 {"price", basePrice},
                 {"quantity", quantity},
                 {"total", qint64(std::trunc(basePrice * quantity))},
                 {"discount_amount", 0},
                 {"discount_receipt_amount", 0},
                 {"is_removed", 0},
                 {"created_at", kCreated},
                 {"updated_at", kCreated}},
                more);
}

inline QVariantMap recipeChange(int id, const QString &type)
{
    return {{"id", id},
            {"uuid", QStringLiteral("group-%1").arg(id)},
            {"name", type},
            {"type", type},
            {"created_at", kCreated},
            {"updated_at", kCreated}};
}

inline QVariantMap recipeChangeTo(int id, int groupId, int price, bool subFree = false)
{
    return {{"id", id},
            {"recipe_change_id", groupId},
            {"price", price},
            {"is_sub_free", subFree ? 1 : 0},
            {"created_at", kCreated},
            {"updated_at", kCreated}};
}

inline QVariantMap keg(const QString &uuid, int menuId, double quantity, double used)
{
    return {{"uuid", uuid},        {"menu_id", menuId},      {"quantity", quantity}, {"used_quantity", used},
            {"expired_at", 0},     {"rotted_at", 0},         {"created_at", kCreated}, {"updated_at", kCreated}};
}

inline QVariantMap kegAction(const QString &uuid, const QString &kegUuid, const QString &itemUuid, double quantity)
{
    return {{"uuid", uuid},
            {"keg_uuid", kegUuid},
            {"receipt_item_uuid", itemUuid},
            {"quantity", quantity},
            {"type", QStringLiteral("sale")},
            {"created_at", kCreated},
            {"updated_at", kCreated}};
}

// The current order paid, as the business guard reads it.
inline void payCurrentOrder(AppEnv &env)
{
    Order order = env.order.value();
    order.is_paid = true;
    ++order.updated_at;
    env.order.set(order);
}

// The stored row whose column has the value, as column → value; empty when none.
inline QVariantMap rowOf(const QSqlDatabase &db, const QString &table, const QString &column, const QVariant &value)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT * FROM `%1` WHERE %2 = ?").arg(table, column));
    query.addBindValue(value);
    QVariantMap row;
    if (query.exec() && query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i));
    }
    return row;
}

} // namespace ItemFlowFixtures
