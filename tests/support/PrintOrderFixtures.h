#pragma once

#include "support/RecordRows.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// An order as printed documents load it, written into a migrated point
// database: its table, hall, client and waiter, dishes of two departments,
// live, sent, deleted and removed lines, and modifier lines of every kind.
namespace PrintOrderFixtures {

constexpr qint64 kCreated = 1714566600; // 2024-05-01 12:30 UTC
constexpr int kKitchen = 1;
constexpr int kBar = 2;
// A department the menu names but the department table lacks.
constexpr int kUnknownDepartment = 99;

inline QString uuid(char kind, int n)
{
    return TestSupport::fixtureUuid(kind, n);
}
inline QString order()
{
    return uuid('o', 1);
}
// An order without table, waiter and items; its client has only a last name.
inline QString bareOrder()
{
    return uuid('o', 2);
}
inline QString item(int n)
{
    return uuid('i', n);
}

inline bool insert(const QSqlDatabase &db, const QString &table, const QVariantMap &row)
{
    const bool ok = RecordRows::insert(db, table, row.keys(), row.values());
    if (!ok)
        qWarning("fixture row of %s not written", qPrintable(table));
    return ok;
}

inline QVariantMap with(QVariantMap row, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

inline QVariantMap menu(int id, const QString &name, int department, const QString &measurement, bool bulk)
{
    return {{"id", id},
            {"uuid", QStringLiteral("menu-%1").arg(id)},
            {"name", name},
            {"department_id", department},
            {"measurement", measurement},
            {"price", 0},
            {"is_bulk", bulk ? 1 : 0},
            {"is_active", 1},
            {"is_free_price", 0},
            {"sort_position", id},
            {"created_at", kCreated},
            {"updated_at", kCreated}};
}

inline QVariantMap receiptItem(int n, const QString &receipt, int menuId, double quantity, int price, int total,
                               const QVariantMap &more = {})
{
    return with({{"uuid", item(n)},
                 {"receipt_uuid", receipt},
                 {"menu_id", menuId},
                 {"menu_price", price},
                 {"price", price},
                 {"quantity", quantity},
                 {"total", total},
                 {"created_at", kCreated},
                 {"updated_at", kCreated}},
                more);
}

inline QVariantMap modifier(int n, int itemN, int option, int price, int quantity, const QVariantMap &more = {})
{
    return with({{"uuid", uuid('m', n)},
                 {"receipt_item_uuid", item(itemN)},
                 {"recipe_change_to_id", option},
                 {"price", price},
                 {"base_price", price},
                 {"quantity", quantity},
                 {"total", price * quantity},
                 {"is_removed", 0},
                 {"created_at", kCreated},
                 {"updated_at", kCreated}},
                more);
}

// Writes the reference rows and the two orders; false when a row failed.
inline bool writeOrders(const QSqlDatabase &db)
{
    bool ok = true;
    const auto put = [&](const QString &table, const QVariantMap &row) { ok = insert(db, table, row) && ok; };

    put("hall", {{"id", 2}, {"name", "Веранда"}});
    put("table", {{"id", 5}, {"hall_id", 2}, {"name", "Стол 5"}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1},
                  {"shape", "rect"}, {"max_guests", 4}});
    put("client", {{"uuid", uuid('c', 1)}, {"is_active", 1}, {"is_male", 1}, {"firstname", "Иван"}, {"lastname", "Петров"}});
    put("client", {{"uuid", uuid('c', 2)}, {"is_active", 1}, {"is_male", 0}, {"lastname", "Сидорова"}});
    put("user_general", {{"id", 7}, {"firstname", "Анна"}, {"lastname", "Смирнова"}, {"role_description", "Официант"},
                         {"tip_code", "T-7"}});
    put("department", {{"id", kKitchen}, {"name", "Кухня"}});
    put("department", {{"id", kBar}, {"name", "Бар"}});

    put("menu", menu(10, "Борщ", kKitchen, "порц", false));
    put("menu", menu(11, "Сыр", kKitchen, "кг", true));
    put("menu", menu(12, "Пиво", kBar, "л", false));
    put("menu", menu(13, "Салат", kUnknownDepartment, "порц", false));
    // Menu 14 is never written: its line has no menu data at all.

    put("recipe", {{"id", 5}, {"uuid", uuid('e', 5)}, {"name", "Классический"}, {"created_at", kCreated}, {"updated_at", kCreated}});
    put("recipe", {{"id", 6}, {"uuid", uuid('e', 6)}, {"name", "Постный"}, {"created_at", kCreated}, {"updated_at", kCreated}});
    put("nomenclature", {{"id", 100}, {"uuid", uuid('n', 100)}, {"name", "Сметана"}, {"created_at", kCreated}, {"updated_at", kCreated}});
    put("nomenclature", {{"id", 101}, {"uuid", uuid('n', 101)}, {"name", "Лук"}, {"created_at", kCreated}, {"updated_at", kCreated}});
    put("nomenclature", {{"id", 102}, {"uuid", uuid('n', 102)}, {"name", "Хлеб"}, {"created_at", kCreated}, {"updated_at", kCreated}});
    put("recipe_change", {{"id", 1}, {"type", "add"}});
    put("recipe_change", {{"id", 2}, {"type", "change"}});
    // Options: add sour cream (its recipe 6), change to bread.
    put("recipe_change_to", {{"id", 21}, {"recipe_change_id", 1}, {"nomenclature_id", 100}, {"nomenclature_recipe_id", 6}});
    put("recipe_change_to", {{"id", 22}, {"recipe_change_id", 2}, {"nomenclature_id", 102}});

    put("order", {{"uuid", order()}, {"shift_uuid", uuid('s', 1)}, {"table_id", 5}, {"number", 42},
                  {"comment", "Без спешки"}, {"client_uuid", uuid('c', 1)}, {"number_guests", 3}, {"created_by", 7},
                  {"created_at", kCreated}, {"updated_at", kCreated}});
    put("order", {{"uuid", bareOrder()}, {"shift_uuid", uuid('s', 1)}, {"number", 43}, {"client_uuid", uuid('c', 2)},
                  {"created_by", 999}, {"created_at", kCreated}, {"updated_at", kCreated}});
    put("order", {{"uuid", uuid('o', 3)}, {"shift_uuid", uuid('s', 1)}, {"number", 44}, {"created_at", kCreated}});

    put("receipt", {{"uuid", uuid('r', 1)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", order()}});
    put("receipt", {{"uuid", uuid('r', 2)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", order()}});
    put("receipt", {{"uuid", uuid('r', 3)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", uuid('o', 3)}});
    // An empty receipt of the bare order.
    put("receipt", {{"uuid", uuid('r', 4)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", bareOrder()}});

    const QString r1 = uuid('r', 1);
    const QString r2 = uuid('r', 2);
    // 1: live soup with a recipe and modifiers; 2: sent to the kitchen;
    // 3: removed with a cause; 4: removed without one.
    put("receipt_item", receiptItem(1, r1, 10, 2, 15000, 30000,
                                    {{"recipe_id", 5}, {"recipe_price", 500}, {"discount_amount", 300}, {"discount_receipt", 200}}));
    put("receipt_item", receiptItem(2, r1, 10, 1, 15000, 15000, {{"in_work", 1}}));
    put("receipt_item", receiptItem(3, r1, 10, 1, 15000, 15000,
                                    {{"deleted_at", kCreated + 60}, {"deleted_reason", "Гость передумал"}}));
    put("receipt_item", receiptItem(4, r1, 10, 1, 15000, 15000, {{"deleted_at", kCreated + 60}}));
    // 5: a bar dish; 6: a dish of an unknown department; 7: no menu row;
    // 8: cheese by weight with a comment.
    put("receipt_item", receiptItem(5, r2, 12, 1, 20000, 20000));
    put("receipt_item", receiptItem(6, r2, 13, 1, 9000, 9000));
    put("receipt_item", receiptItem(7, r2, 14, 1, 5000, 5000));
    put("receipt_item", receiptItem(8, r2, 11, 0.35, 100000, 35000, {{"comment", "Порезать"}}));
    // Another order's line.
    put("receipt_item", receiptItem(9, uuid('r', 3), 10, 1, 15000, 15000));

    put("receipt_item_recipe_change", modifier(1, 1, 21, 1000, 2));
    put("receipt_item_recipe_change", modifier(2, 1, 22, 0, 1));
    put("receipt_item_recipe_change",
        modifier(3, 1, 0, 0, 1, {{"recipe_change_to_id", QVariant()}, {"is_removed", 1},
                                 {"removed_nomenclature_uuid", uuid('n', 101)},
                                 {"removed_nomenclature_recipe_uuid", uuid('e', 5)}}));
    put("receipt_item_recipe_change", modifier(4, 1, 21, 1000, 1, {{"deleted_at", kCreated + 30}}));
    put("receipt_item_recipe_change", modifier(5, 9, 21, 1000, 1));
    return ok;
}

// A kitchen order (number 50, on table 5, with a comment) whose kitchen dishes
// group, carry modifiers, comments and weights, and an order without a table
// (number 51) with one bar dish. Needs the reference rows of writeOrders.
inline QString kitchenOrder()
{
    return uuid('o', 4);
}
inline QString tablelessOrder()
{
    return uuid('o', 5);
}

inline bool writeKitchenOrders(const QSqlDatabase &db)
{
    bool ok = true;
    const auto put = [&](const QString &table, const QVariantMap &row) { ok = insert(db, table, row) && ok; };
    put("order", {{"uuid", kitchenOrder()}, {"shift_uuid", uuid('s', 1)}, {"table_id", 5}, {"number", 50},
                  {"comment", "Аллергия на орехи"}, {"created_by", 7}, {"created_at", kCreated}, {"updated_at", kCreated}});
    put("order", {{"uuid", tablelessOrder()}, {"shift_uuid", uuid('s', 1)}, {"number", 51}, {"created_by", 7},
                  {"created_at", kCreated}, {"updated_at", kCreated}});
    put("receipt", {{"uuid", uuid('r', 5)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", kitchenOrder()}});
    put("receipt", {{"uuid", uuid('r', 6)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", tablelessOrder()}});
    const QString r5 = uuid('r', 5);
    // 21 and 23: plain soups of one recipe; 22: the same soup with modifiers;
    // 24 and 25: half portions without a recipe; 26: cheese by weight with a
    // comment; 27: the soup with a comment and a change.
    put("receipt_item", receiptItem(21, r5, 10, 1, 15000, 15000, {{"recipe_id", 5}}));
    put("receipt_item", receiptItem(22, r5, 10, 1, 15000, 17000, {{"recipe_id", 5}}));
    put("receipt_item", receiptItem(23, r5, 10, 1, 15000, 15000, {{"recipe_id", 5}}));
    put("receipt_item", receiptItem(24, r5, 10, 0.5, 15000, 7500));
    put("receipt_item", receiptItem(25, r5, 10, 0.5, 15000, 7500));
    put("receipt_item", receiptItem(26, r5, 11, 0.35, 100000, 35000, {{"comment", "Порезать"}}));
    put("receipt_item", receiptItem(27, r5, 10, 1, 15000, 15000, {{"recipe_id", 5}, {"comment", "Без соли"}}));
    put("receipt_item", receiptItem(28, uuid('r', 6), 12, 2, 20000, 40000));
    put("receipt_item_recipe_change", modifier(21, 22, 21, 1000, 2));
    put("receipt_item_recipe_change",
        modifier(22, 22, 0, 0, 1, {{"recipe_change_to_id", QVariant()}, {"is_removed", 1},
                                   {"removed_nomenclature_uuid", uuid('n', 101)}}));
    put("receipt_item_recipe_change", modifier(23, 27, 22, 0, 1));
    return ok;
}

// An order whose every line is deleted (number 60) and one with a line of
// quantity 0 (number 61). Needs the reference rows of writeOrders.
inline QString deletedLinesOrder()
{
    return uuid('o', 6);
}
inline QString zeroQuantityOrder()
{
    return uuid('o', 7);
}

// An order (number 62) of 4 470,00 at list prices whose banquet dish was
// raised by 1 000,00 and whose other dish carries 233,50 of discounts.
inline QString raisedPriceOrder()
{
    return uuid('o', 8);
}

inline bool writeBillOrders(const QSqlDatabase &db)
{
    bool ok = true;
    const auto put = [&](const QString &table, const QVariantMap &row) { ok = insert(db, table, row) && ok; };
    put("order", {{"uuid", deletedLinesOrder()}, {"shift_uuid", uuid('s', 1)}, {"number", 60}, {"created_by", 7},
                  {"created_at", kCreated}, {"updated_at", kCreated}});
    put("order", {{"uuid", zeroQuantityOrder()}, {"shift_uuid", uuid('s', 1)}, {"number", 61}, {"created_by", 7},
                  {"created_at", kCreated}, {"updated_at", kCreated}});
    put("receipt", {{"uuid", uuid('r', 7)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", deletedLinesOrder()}});
    put("receipt", {{"uuid", uuid('r', 8)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", zeroQuantityOrder()}});
    put("receipt_item", receiptItem(31, uuid('r', 7), 10, 1, 15000, 15000,
                                    {{"deleted_at", kCreated + 60}, {"discount_amount", 700}}));
    put("receipt_item", receiptItem(32, uuid('r', 8), 12, 0, 20000, 0));
    put("receipt_item_recipe_change", modifier(31, 32, 21, 1000, 1));

    put("order", {{"uuid", raisedPriceOrder()}, {"shift_uuid", uuid('s', 1)}, {"number", 62}, {"created_by", 7},
                  {"created_at", kCreated}, {"updated_at", kCreated}});
    put("receipt", {{"uuid", uuid('r', 9)}, {"shift_uuid", uuid('s', 1)}, {"order_uuid", raisedPriceOrder()}});
    put("receipt_item", receiptItem(33, uuid('r', 9), 10, 1, 347000, 323650,
                                    {{"price", 323650}, {"discount_amount", 13350}, {"discount_receipt", 10000}}));
    put("receipt_item", receiptItem(34, uuid('r', 9), 12, 1, 100000, 200000,
                                    {{"price", 200000}, {"discount_amount", -100000}}));
    return ok;
}

} // namespace PrintOrderFixtures
