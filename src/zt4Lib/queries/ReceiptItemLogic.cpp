#include "ReceiptItemLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kItem = QStringLiteral("SELECT * FROM receipt_item WHERE uuid = ?");
const QString kReturnLine = QStringLiteral("SELECT * FROM receipt_item WHERE return_uuid = ?");
const QString kKegAction = QStringLiteral("SELECT * FROM keg_action WHERE receipt_item_uuid = ?");
const QString kItemModifierLines = QStringLiteral(
    "SELECT * FROM receipt_item_recipe_change WHERE receipt_item_uuid = ? AND deleted_at IS NULL");
const QString kModifierLine = QStringLiteral("SELECT * FROM receipt_item_recipe_change WHERE uuid = ? LIMIT 1");
const QString kCodeSold = QStringLiteral(
    "SELECT EXISTS (SELECT 1 FROM receipt_item WHERE markcode = ? AND deleted_at IS NULL) AS result");
const QString kItemNomenclature = QStringLiteral(
    "SELECT m.nomenclature_id AS nomenclature_id FROM receipt_item ri LEFT JOIN menu m ON m.id = ri.menu_id "
    "WHERE ri.uuid = ?");

} // namespace

ReceiptItemLogic::ReceiptItemLogic(const QString &itemUuid)
    : m_itemUuid(itemUuid)
{
}

QFuture<ReceiptItem> ReceiptItemLogic::item() const
{
    return firstRecord<ReceiptItem>(kItem, {m_itemUuid});
}

QFuture<ReceiptItem> ReceiptItemLogic::byReturnItem(const QString &soldItemUuid) const
{
    return firstRecord<ReceiptItem>(kReturnLine, {soldItemUuid});
}

QFuture<KegAction> ReceiptItemLogic::kegAction() const
{
    return firstRecord<KegAction>(kKegAction, {m_itemUuid});
}

QFuture<QList<ReceiptItemRecipeChange>> ReceiptItemLogic::receiptItemRecipeChanges() const
{
    return recordList<ReceiptItemRecipeChange>(kItemModifierLines, {m_itemUuid});
}

QFuture<ReceiptItemRecipeChange> ReceiptItemLogic::recipeChange(const QString &uuid) const
{
    return firstRecord<ReceiptItemRecipeChange>(kModifierLine, {uuid});
}

QFuture<bool> ReceiptItemLogic::isContainsCode(const QString &markcode) const
{
    return firstBool(kCodeSold, {markcode}, QStringLiteral("result"));
}

QFuture<int> ReceiptItemLogic::nomenclatureId() const
{
    return firstInt(kItemNomenclature, {m_itemUuid}, QStringLiteral("nomenclature_id"));
}
