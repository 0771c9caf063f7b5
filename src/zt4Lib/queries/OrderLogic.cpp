#include "OrderLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kOrder = QStringLiteral("SELECT * FROM `order` WHERE uuid = ?");
const QString kDelivery = QStringLiteral("SELECT * FROM order_delivery WHERE order_uuid = ?");

// Lines of soft-deleted receipts count too; an order without lines still yields one row.
const QString kItemCount = QStringLiteral(
    "SELECT COUNT(ri.uuid) AS count FROM `order` o "
    "LEFT JOIN receipt r ON r.order_uuid = o.uuid "
    "LEFT JOIN receipt_item ri ON ri.receipt_uuid = r.uuid "
    "WHERE ri.deleted_at IS NULL AND o.uuid = ?");
const QString kItemsInWork = QStringLiteral(
    "SELECT COUNT(ri.uuid) AS count FROM `order` o "
    "LEFT JOIN receipt r ON r.order_uuid = o.uuid "
    "LEFT JOIN receipt_item ri ON ri.receipt_uuid = r.uuid "
    "WHERE ri.deleted_at IS NULL AND o.uuid = ? AND ri.in_work = ?");
const QString kUnpaidSaleReceipts = QStringLiteral(
    "SELECT COUNT(*) AS count FROM receipt "
    "WHERE order_uuid = ? AND deleted_at IS NULL AND type = ? AND is_paid = ?");
const QString kPayments = QStringLiteral(
    "SELECT rp.* FROM receipt_payment rp "
    "LEFT JOIN receipt r ON r.uuid = rp.receipt_uuid "
    "LEFT JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE o.uuid = ? AND rp.deleted_at IS NULL AND r.type = ?");
const QString kCurrentReceipts = QStringLiteral(
    "SELECT r.* FROM receipt r LEFT JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE o.uuid = ? AND r.deleted_at IS NULL AND r.type = ? AND r.is_printed = ? AND r.is_paid = ?");
const QString kReceipts = QStringLiteral(
    "SELECT r.* FROM receipt r LEFT JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE o.uuid = ? AND r.deleted_at IS NULL AND r.type = ?");
const QString kItemsByMenu = QStringLiteral(
    "SELECT ri.* FROM receipt_item ri "
    "LEFT JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "LEFT JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE o.uuid = ? AND ri.deleted_at IS NULL AND ri.menu_id = ? AND (? = 0 OR ri.recipe_id = ?)");
// A sold line is left out while a live return line names it.
const QString kNotReturnedItems = QStringLiteral(
    "SELECT ri.* FROM receipt_item ri "
    "LEFT JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "LEFT JOIN `order` o ON o.uuid = r.order_uuid "
    "LEFT JOIN receipt_item ret ON ret.return_uuid = ri.uuid AND ret.deleted_at IS NULL "
    "WHERE o.uuid = ? AND ri.deleted_at IS NULL AND r.type = ? AND ret.uuid IS NULL");
const QString kItems = QStringLiteral(
    "SELECT ri.* FROM receipt_item ri "
    "LEFT JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "LEFT JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE o.uuid = ? AND ri.deleted_at IS NULL AND r.type = ?");
const QString kFiscal = QStringLiteral(
    "SELECT rf.* FROM receipt_fiscal rf "
    "LEFT JOIN receipt r ON r.uuid = rf.receipt_uuid "
    "LEFT JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE o.uuid = ? AND r.type = ? AND r.deleted_at IS NULL");
const QString kKegs = QStringLiteral(
    "SELECT k.* FROM keg k WHERE EXISTS ("
    "SELECT 1 FROM keg_action ka "
    "JOIN receipt_item ri ON ri.uuid = ka.receipt_item_uuid "
    "JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE ka.keg_uuid = k.uuid AND ri.deleted_at IS NULL AND o.uuid = ?)");
const QString kKegActions = QStringLiteral(
    "SELECT ka.* FROM keg_action ka "
    "JOIN receipt_item ri ON ri.uuid = ka.receipt_item_uuid "
    "JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE ri.deleted_at IS NULL AND o.uuid = ?");
const QString kAnyReceipt = QStringLiteral(
    "SELECT ri.receipt_uuid AS receipt_uuid FROM receipt_item ri "
    "LEFT JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "WHERE ri.menu_id = ? AND ri.deleted_at IS NULL AND r.order_uuid = ? LIMIT 1");
const QString kNewestItem = QStringLiteral(
    "SELECT ri.uuid AS uuid FROM receipt_item ri "
    "LEFT JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "WHERE ri.menu_id = ? AND ri.deleted_at IS NULL AND r.order_uuid = ? "
    "ORDER BY ri.created_at DESC LIMIT 1");
// Only the modifier line's own columns: none of its fields can be read from the item or the receipt.
const QString kModifierLines = QStringLiteral(
    "SELECT rirc.* FROM receipt_item_recipe_change rirc "
    "LEFT JOIN receipt_item ri ON ri.uuid = rirc.receipt_item_uuid "
    "LEFT JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "WHERE ri.deleted_at IS NULL AND rirc.deleted_at IS NULL AND r.order_uuid = ?");

} // namespace

OrderLogic::OrderLogic(const QString &orderUuid)
    : m_orderUuid(orderUuid)
{
}

QFuture<Order> OrderLogic::order() const
{
    return firstRecord<Order>(kOrder, {m_orderUuid});
}

QFuture<OrderDelivery> OrderLogic::delivery() const
{
    return firstRecord<OrderDelivery>(kDelivery, {m_orderUuid});
}

QFuture<int> OrderLogic::receiptItemCount() const
{
    return firstInt(kItemCount, {m_orderUuid}, QStringLiteral("count"));
}

QFuture<bool> OrderLogic::isClosedOrder() const
{
    return firstInt(kUnpaidSaleReceipts, {m_orderUuid, Receipt::TYPE_FULL, 0}, QStringLiteral("count"))
        .then([](int unpaid) { return unpaid == 0; });
}

QFuture<bool> OrderLogic::haveItemsInWork() const
{
    return firstInt(kItemsInWork, {m_orderUuid, 1}, QStringLiteral("count")).then([](int count) {
        return count > 0;
    });
}

QFuture<QList<ReceiptPayment>> OrderLogic::listPayment(const QString &receiptType) const
{
    return recordList<ReceiptPayment>(kPayments, {m_orderUuid, receiptType});
}

QFuture<QList<Receipt>> OrderLogic::currentReceipts(const QString &receiptType, bool printed, bool paid) const
{
    return recordList<Receipt>(kCurrentReceipts, {m_orderUuid, receiptType, printed ? 1 : 0, paid ? 1 : 0});
}

QFuture<QList<Receipt>> OrderLogic::receipts(const QString &receiptType) const
{
    return recordList<Receipt>(kReceipts, {m_orderUuid, receiptType});
}

QFuture<QList<ReceiptItem>> OrderLogic::itemsByMenuId(int menuId, int recipeId) const
{
    return recordList<ReceiptItem>(kItemsByMenu, {m_orderUuid, menuId, recipeId, recipeId});
}

QFuture<QList<ReceiptItem>> OrderLogic::notReturnItems(const QString &receiptType) const
{
    return recordList<ReceiptItem>(kNotReturnedItems, {m_orderUuid, receiptType});
}

QFuture<QList<ReceiptItem>> OrderLogic::items(const QString &receiptType) const
{
    return recordList<ReceiptItem>(kItems, {m_orderUuid, receiptType});
}

QFuture<QList<ReceiptFiscal>> OrderLogic::receiptsFiscal(const QString &receiptType) const
{
    return recordList<ReceiptFiscal>(kFiscal, {m_orderUuid, receiptType});
}

QFuture<QList<Keg>> OrderLogic::kegs() const
{
    return recordList<Keg>(kKegs, {m_orderUuid});
}

QFuture<QList<KegAction>> OrderLogic::kegActions() const
{
    return recordList<KegAction>(kKegActions, {m_orderUuid});
}

QFuture<QString> OrderLogic::anyReceiptUuid(int menuId) const
{
    return firstText(kAnyReceipt, {menuId, m_orderUuid}, QStringLiteral("receipt_uuid"));
}

QFuture<QString> OrderLogic::anyItemUuid(int menuId) const
{
    return firstText(kNewestItem, {menuId, m_orderUuid}, QStringLiteral("uuid"));
}

QFuture<QList<ReceiptItemRecipeChange>> OrderLogic::receiptItemRecipeChange() const
{
    return recordList<ReceiptItemRecipeChange>(kModifierLines, {m_orderUuid});
}
