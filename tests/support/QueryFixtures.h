#pragma once

#include "core/exceptions/DBException.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QFuture>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <algorithm>

// Cases write the rows with designated initializers that name only what the
// case is about; before version 13 GCC warns about every field left to its
// default. Left on for the files that include this one, on purpose.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

// Small document fixtures for the query objects: each writer puts one row with
// the columns a question reads into the migrated point database; everything
// else keeps the table's defaults. Unset texts and times are stored as NULL.
namespace QueryFixtures {

using TestSupport::MigratedPointDatabase;

inline QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

struct OrderRow
{
    QString uuid;
    QString shift;
    QVariant number;
    bool paid = false;
    QVariant createdAt;
    QVariant deletedAt;
};

inline bool addOrder(const MigratedPointDatabase &db, const OrderRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, is_paid, created_at, deleted_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {row.uuid, row.shift, row.number, row.paid ? 1 : 0, row.createdAt, row.deletedAt});
}

struct ReceiptRow
{
    QString uuid;
    QString order;
    QString shift;
    QString type = QStringLiteral("full");
    bool paid = false;
    bool printed = false;
    QVariant legalEntity = 1;
    QString taxation = QStringLiteral("osn");
    QVariant createdAt;
    QVariant deletedAt;
};

inline bool addReceipt(const MigratedPointDatabase &db, const ReceiptRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, type, is_paid, is_printed, "
                                  "legal_entity_id, taxation, created_at, deleted_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {row.uuid, row.order, row.shift, row.type, row.paid ? 1 : 0, row.printed ? 1 : 0, row.legalEntity,
                    row.taxation, row.createdAt, row.deletedAt});
}

struct ItemRow
{
    QString uuid;
    QString receipt;
    QVariant menu;
    QVariant recipe;
    bool inWork = false;
    int total = 0;
    QString egaisStatus;
    QString markcode;
    // The sold line a return line returns.
    QString returnOf;
    QVariant createdAt;
    QVariant deletedAt;
};

inline bool addItem(const MigratedPointDatabase &db, const ItemRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, recipe_id, in_work, total, "
                                  "egais_status, markcode, return_uuid, created_at, deleted_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {row.uuid, row.receipt, row.menu, row.recipe, row.inWork ? 1 : 0, row.total,
                    textOrNull(row.egaisStatus), textOrNull(row.markcode), textOrNull(row.returnOf), row.createdAt,
                    row.deletedAt});
}

struct PaymentRow
{
    QString uuid;
    QString receipt;
    int amount = 0;
    QVariant deletedAt;
};

inline bool addPayment(const MigratedPointDatabase &db, const PaymentRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, "
                                  "deleted_at) VALUES (?, 1, ?, ?, ?)"),
                   {row.uuid, row.receipt, row.amount, row.deletedAt});
}

// A modifier line of a receipt line.
inline bool addModifierLine(const MigratedPointDatabase &db, const QString &uuid, const QString &item,
                            const QVariant &deletedAt = {})
{
    return db.exec(QStringLiteral("INSERT INTO receipt_item_recipe_change (uuid, receipt_item_uuid, "
                                  "recipe_change_to_id, deleted_at) VALUES (?, ?, 12, ?)"),
                   {uuid, item, deletedAt});
}

inline bool addFiscal(const MigratedPointDatabase &db, const QString &uuid, const QString &receipt, int docNumber)
{
    return db.exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number) "
                                  "VALUES (?, ?, 'sell', ?)"),
                   {uuid, receipt, docNumber});
}

inline bool addKeg(const MigratedPointDatabase &db, const QString &uuid)
{
    return db.exec(QStringLiteral("INSERT INTO keg (uuid, quantity) VALUES (?, 50)"), {uuid});
}

inline bool addKegAction(const MigratedPointDatabase &db, const QString &uuid, const QString &keg,
                         const QString &item)
{
    return db.exec(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type, receipt_item_uuid) "
                                  "VALUES (?, ?, 1, 'sale', ?)"),
                   {uuid, keg, item});
}

struct ShiftRow
{
    QString uuid;
    QString type = QStringLiteral("general");
    int number = 1;
    QVariant userId;
    QString parent;
    qint64 createdAt = 1700000000;
    QVariant closedAt;
};

inline bool addShift(const MigratedPointDatabase &db, const ShiftRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO shift (uuid, type, number, user_id, parent_uuid, created_at, "
                                  "closed_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {row.uuid, row.type, row.number, row.userId, textOrNull(row.parent), row.createdAt,
                    row.closedAt});
}

// A menu position and, when given, the stock item behind it.
inline bool addMenu(const MigratedPointDatabase &db, int id, const QVariant &nomenclatureId,
                    const QVariant &deletedAt = {})
{
    return db.exec(QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                  "sort_position, nomenclature_id, created_at, updated_at, deleted_at) "
                                  "VALUES (?, ?, 'Позиция', 100, 0, 1, 0, 1, ?, 1, 1, ?)"),
                   {id, QStringLiteral("menu-%1").arg(id), nomenclatureId, deletedAt});
}

inline bool addNomenclature(const MigratedPointDatabase &db, int id, const QString &saleSpecification)
{
    return db.exec(QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, "
                                  "updated_at) VALUES (?, ?, 'Товар', ?, 1, 1)"),
                   {id, QStringLiteral("nomenclature-%1").arg(id), saleSpecification});
}

// A menu item with the columns the menu questions read.
struct DishRow
{
    int id = 0;
    QVariant nomenclature;
    QVariant category;
    bool active = true;
    QVariant deletedAt;
};

inline bool addDish(const MigratedPointDatabase &db, const DishRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                  "sort_position, nomenclature_id, category_id, created_at, updated_at, deleted_at) "
                                  "VALUES (?, ?, 'Позиция', 100, 0, ?, 0, 1, ?, ?, 1, 1, ?)"),
                   {row.id, QStringLiteral("menu-%1").arg(row.id), row.active ? 1 : 0, row.nomenclature, row.category,
                    row.deletedAt});
}

// A rule tying a modifier group to menu items; an unset column stays NULL.
struct GroupRuleRow
{
    int id = 0;
    QVariant group;
    QVariant includeCategory;
    QVariant includeMenu;
    QVariant excludeMenu;
    QVariant deletedAt;
};

inline bool addGroupRule(const MigratedPointDatabase &db, const GroupRuleRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO recipe_change_group_rule (id, recipe_change_group_id, "
                                  "include_menu_category_id, include_menu_id, exclude_menu_id, created_at, "
                                  "updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, 1, 1, ?)"),
                   {row.id, row.group, row.includeCategory, row.includeMenu, row.excludeMenu, row.deletedAt});
}

// A recipe of a stock item; recipes are unique by uuid, so an id may repeat.
struct RecipeRow
{
    int id = 0;
    QString uuid;
    QVariant nomenclature;
    QString name = QStringLiteral("Порция");
    int price = 0;
    double quantityIn = 0.0;
    bool active = true;
    QVariant deletedAt;
};

inline bool addRecipe(const MigratedPointDatabase &db, const RecipeRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO recipe (id, uuid, nomenclature_id, name, price, quantity_in, "
                                  "is_active, created_at, updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, ?)"),
                   {row.id, row.uuid, row.nomenclature, row.name, row.price, row.quantityIn, row.active ? 1 : 0,
                    row.deletedAt});
}

// A modifier (recipe_change) of a kind: "add", "remove" or "change".
struct ModifierRow
{
    int id = 0;
    QString uuid;
    QString type = QStringLiteral("add");
    QString name = QStringLiteral("Модификатор");
    bool active = true;
    QVariant deletedAt;
};

inline bool addModifier(const MigratedPointDatabase &db, const ModifierRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO recipe_change (id, uuid, recipe_change_group_id, type, name, "
                                  "is_active, created_at, updated_at, deleted_at) VALUES (?, ?, 3, ?, ?, ?, 1, 1, ?)"),
                   {row.id, textOrNull(row.uuid), row.type, row.name, row.active ? 1 : 0, row.deletedAt});
}

// An option of a modifier.
inline bool addModifierOption(const MigratedPointDatabase &db, int id, int modifierId, int price,
                              const QVariant &deletedAt = {})
{
    return db.exec(QStringLiteral("INSERT INTO recipe_change_to (id, recipe_change_id, price, step_quantity, "
                                  "is_sub_free, created_at, updated_at, deleted_at) VALUES (?, ?, ?, 0.5, 1, 1, 1, ?)"),
                   {id, modifierId, price, deletedAt});
}

struct PaymentTypeRow
{
    int id = 0;
    QString type = QStringLiteral("cash");
    bool active = true;
    bool fiscal = true;
    QVariant deletedAt;
};

inline bool addPaymentType(const MigratedPointDatabase &db, const PaymentTypeRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO payment_type (id, type, name, is_fiscal, is_active, icon, deleted_at) "
                                  "VALUES (?, ?, ?, ?, ?, 'icon', ?)"),
                   {row.id, row.type, QStringLiteral("Оплата %1").arg(row.id), row.fiscal ? 1 : 0,
                    row.active ? 1 : 0, row.deletedAt});
}

inline bool addDepartment(const MigratedPointDatabase &db, int id, const QString &name, const QVariant &deletedAt = {})
{
    return db.exec(QStringLiteral("INSERT INTO department (id, name, created_at, updated_at, deleted_at) "
                                  "VALUES (?, ?, 1, 1, ?)"),
                   {id, name, deletedAt});
}

// A discount or client programme; percents in hundredths of a percent.
struct DiscountRow
{
    int id = 0;
    QString type = QStringLiteral("client_simple");
    int percent = 0;
    bool steps = false;
    bool active = true;
    QVariant deletedAt;
};

inline bool addDiscountRow(const MigratedPointDatabase &db, const DiscountRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO discount (id, type, name, percent, sum, description, entity, "
                                  "entity_io_type, calc_type, `for`, is_active, is_steps, created_at, updated_at, "
                                  "deleted_at) VALUES (?, ?, ?, ?, 0, 'Описание', 'client', 'in', 'percent', "
                                  "'order', ?, ?, 1, 2, ?)"),
                   {row.id, row.type, QStringLiteral("Скидка %1").arg(row.id), row.percent, row.active ? 1 : 0,
                    row.steps ? 1 : 0, row.deletedAt});
}

// A step of a stepped programme: its percent applies above upAmount kopecks.
struct DiscountStepRow
{
    int id = 0;
    int discount = 0;
    QVariant upAmount;
    int percent = 0;
    QVariant deletedAt;
};

inline bool addDiscountStep(const MigratedPointDatabase &db, const DiscountStepRow &row)
{
    return db.exec(QStringLiteral("INSERT INTO discount_step (id, discount_id, step, percent, up_amount, created_at, "
                                  "updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, 1, 2, ?)"),
                   {row.id, row.discount, row.id, row.percent, row.upAmount, row.deletedAt});
}

// Waits for a query object's answer with the event loop running; a failed
// statement is rethrown.
template <typename T>
T answer(const QFuture<T> &future)
{
    TestSupport::waitFor(future);
    return future.result();
}

// Whether the future ended with a database failure (and not with an answer).
template <typename T>
bool failsWithDBException(QFuture<T> future)
{
    TestSupport::waitFor(future);
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            future.result();
    } catch (const DBException &) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

// The uuids of records, sorted, to compare lists whose order the database chooses.
template <typename Record>
QStringList sortedUuids(const QList<Record> &records)
{
    QStringList uuids;
    for (const Record &record : records)
        uuids << record.uuid;
    uuids.sort();
    return uuids;
}

} // namespace QueryFixtures

Q_DECLARE_METATYPE(QueryFixtures::OrderRow)
Q_DECLARE_METATYPE(QueryFixtures::ReceiptRow)
Q_DECLARE_METATYPE(QueryFixtures::ItemRow)
Q_DECLARE_METATYPE(QueryFixtures::ShiftRow)
Q_DECLARE_METATYPE(QueryFixtures::GroupRuleRow)
