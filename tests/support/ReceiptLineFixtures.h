#pragma once

#include "records/Order.h"
#include "support/QueryFixtures.h"

#include <QString>
#include <QVariant>

// The rows behind the lines of an order as the menu and payment pages list
// them: receipt items with the columns the lists read, and the menu items,
// nomenclatures and payment objects that decide how lines fold. Orders and
// receipts come from QueryFixtures.
namespace ReceiptLineFixtures {

using TestSupport::MigratedPointDatabase;

// The current order as the environment holds it: its uuid and the time of its
// last change (a newer time of the same uuid is a new state of that order).
inline Order orderOf(const QString &uuid, qint64 updatedAt = 1)
{
    Order order;
    order.uuid = uuid;
    order.updated_at = updatedAt;
    return order;
}

struct Line
{
    QString uuid;
    QString receipt;
    QVariant menu;
    QVariant recipe;
    double quantity = 1.0;
    int price = 0;
    int total = 0;
    int discountReceipt = 0;
    bool inWork = false;
    bool recipeChange = false;
    QString status;
    // Stored as given: the table keeps marking codes as Base64 text.
    QString markcode;
    QString comment;
    // The sold line a return line returns.
    QString returnOf;
    qint64 createdAt = 0;
    QVariant deletedAt;
    QString deletedReason;
};

inline bool addLine(const MigratedPointDatabase &db, const Line &line)
{
    using QueryFixtures::textOrNull;
    return db.exec(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, recipe_id, quantity, price, "
                                  "menu_price, total, discount_receipt, in_work, is_recipe_change, status, markcode, "
                                  "comment, return_uuid, created_at, deleted_at, deleted_reason) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {line.uuid, line.receipt, line.menu, line.recipe, line.quantity, line.price, line.price, line.total,
                    line.discountReceipt, line.inWork ? 1 : 0, line.recipeChange ? 1 : 0, textOrNull(line.status),
                    textOrNull(line.markcode), textOrNull(line.comment), textOrNull(line.returnOf), line.createdAt,
                    line.deletedAt, textOrNull(line.deletedReason)});
}

struct Dish
{
    int id = 0;
    QString name = QStringLiteral("Блюдо");
    QVariant department;
    QVariant nomenclature;
    QVariant paymentObject;
    bool bulk = false;
    QVariant legalEntity;
    int minPrice = 0;
    bool stopped = false;
    QString measurement = QStringLiteral("шт");
};

inline bool addDish(const MigratedPointDatabase &db, const Dish &dish)
{
    return db.exec(QStringLiteral("INSERT INTO menu (id, uuid, name, price, min_price, is_bulk, is_active, "
                                  "is_free_price, sort_position, department_id, nomenclature_id, "
                                  "kkt_payment_object_id, legal_entity_id, is_stopped, measurement, created_at, "
                                  "updated_at) VALUES (?, ?, ?, 100, ?, ?, 1, 0, 1, ?, ?, ?, ?, ?, ?, 1, 1)"),
                   {dish.id, QStringLiteral("menu-%1").arg(dish.id), dish.name, dish.minPrice, dish.bulk ? 1 : 0,
                    dish.department, dish.nomenclature, dish.paymentObject, dish.legalEntity, dish.stopped ? 1 : 0,
                    dish.measurement});
}

// A register payment-object code (31 and 33 are marked goods).
inline bool addPaymentObject(const MigratedPointDatabase &db, int id, int systemCode)
{
    return db.exec(QStringLiteral("INSERT INTO kkt_payment_object (id, system_code, system_name) VALUES (?, ?, ?)"),
                   {id, QString::number(systemCode), QStringLiteral("Код %1").arg(systemCode)});
}

} // namespace ReceiptLineFixtures
