#pragma once

#include "env/AppEnv.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"
#include "support/ReferenceFixtures.h"

#include <QList>
#include <QString>

// Orders as the recalculation sees them: receipts, one item per unit of a
// piece dish (one item per weighing of a weighed dish) and modifier lines,
// over reference models loaded from a migrated point database.
namespace MathFixtures {

// Dishes, discounts and modifier groups the recalculation tests rely on.
enum : int {
    PieceDish = 1,
    WeighedDish = 2,
    OtherDish = 3,
    ReadyPercent = 7, // 15 %
    ReadyCash = 8, // 50 ₽
    MissingDiscount = 99,
    ChangeOption = 11, // an option of a "change" group: priced per unit of the dish
    AddOption = 12, // an option of an "add" group: priced by its own quantity
};

// The rows behind the enum above; the database is emptied of reference rows first.
inline bool addReferences(const ReferenceFixtures::ReferenceDb &db)
{
    db.clear();
    return db.add("menu", {{"id", PieceDish}, {"is_bulk", 0}}) && db.add("menu", {{"id", WeighedDish}, {"is_bulk", 1}})
        && db.add("menu", {{"id", OtherDish}, {"is_bulk", 0}})
        && db.add("discount", {{"id", ReadyPercent}, {"calc_type", "percent"}, {"percent", 1500}, {"sum", 0}})
        && db.add("discount", {{"id", ReadyCash}, {"calc_type", "sum"}, {"percent", 0}, {"sum", 5000}})
        && db.add("recipe_change", {{"id", 1}, {"type", "change"}})
        && db.add("recipe_change", {{"id", 2}, {"type", "add"}})
        && db.add("recipe_change_to", {{"id", ChangeOption}, {"recipe_change_id", 1}})
        && db.add("recipe_change_to", {{"id", AddOption}, {"recipe_change_id", 2}});
}

// Loads the models the recalculation reads.
inline bool loadModels(AppEnv &env)
{
    return ReferenceFixtures::finishedCleanly(env.menuModel.update())
        && ReferenceFixtures::finishedCleanly(env.discountModel.update())
        && ReferenceFixtures::finishedCleanly(env.recipeChangeModel.update())
        && ReferenceFixtures::finishedCleanly(env.recipeChangeToModel.update());
}

struct ItemSpec
{
    QString uuid{};
    int menuPrice = 0;
    double quantity = 1;
    int menuId = PieceDish;
    QString receipt = QStringLiteral("r1");
    int discountId = 0;
    int discountAmount = 0;
    double basePercent = 0;
    int baseSum = 0;
    // The total before this recalculation; -1 for the price less the item discount.
    int total = -1;
    bool withModifiers = false;
    QString markcode{};
    qint64 deletedAt = 0;
    int recipePrice = 0;
};

// An item as the document store holds it: no property marked changed.
inline ReceiptItem item(const ItemSpec &spec)
{
    ReceiptItem item;
    item.uuid = spec.uuid;
    item.receipt_uuid = spec.receipt;
    item.menu_id = spec.menuId;
    item.menu_price = spec.menuPrice;
    item.recipe_price = spec.recipePrice;
    item.quantity = spec.quantity;
    item.discount_id = spec.discountId;
    item.discount_amount = spec.discountAmount;
    item.discount_base_percent = spec.basePercent;
    item.discount_base_sum = spec.baseSum;
    const int gross = int((spec.menuPrice + spec.recipePrice) * spec.quantity);
    item.total = spec.total >= 0 ? spec.total : gross - spec.discountAmount;
    item.price = spec.quantity == 0 ? 0 : int(item.total / spec.quantity);
    item.is_recipe_change = spec.withModifiers;
    item.markcode = spec.markcode;
    item.deleted_at = spec.deletedAt;
    return item;
}

struct LineSpec
{
    QString item{};
    int basePrice = 0;
    double quantity = 1;
    int option = AddOption;
    bool removed = false;
};

// An undiscounted modifier line: its total is its base price times its quantity.
inline ReceiptItemRecipeChange line(const LineSpec &spec)
{
    ReceiptItemRecipeChange line;
    line.uuid = spec.item + QStringLiteral("-line-") + QString::number(spec.option) + QLatin1Char('-')
        + QString::number(spec.basePrice);
    line.receipt_item_uuid = spec.item;
    line.base_price = spec.basePrice;
    line.quantity = spec.quantity;
    line.recipe_change_to_id = spec.option;
    line.is_removed = spec.removed;
    line.total = int(spec.basePrice * spec.quantity);
    line.price = spec.basePrice;
    return line;
}

inline Receipt receipt(const QString &uuid, int discountId = 0, int basePercent = 0, int baseSum = 0)
{
    Receipt receipt;
    receipt.uuid = uuid;
    receipt.order_uuid = QStringLiteral("o1");
    receipt.type = Receipt::TYPE_FULL;
    receipt.discount_id = discountId;
    receipt.discount_base_percent = basePercent;
    receipt.discount_base_sum = baseSum;
    return receipt;
}

} // namespace MathFixtures
