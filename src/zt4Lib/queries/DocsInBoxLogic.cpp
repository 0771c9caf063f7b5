#include "DocsInBoxLogic.h"

#include "core/Money.h"
#include "queries/QueryAnswers.h"

#include <QDateTime>

#include <utility>

using namespace QueryAnswers;

namespace {

const QString kRow = QStringLiteral("SELECT * FROM docs_in_box WHERE uuid = ?");
// Whole seconds of the creation time against now minus a day, both as UTC date-time texts.
const QString kUnsent = QStringLiteral(
    "SELECT * FROM docs_in_box WHERE is_send = 0 "
    "AND datetime(CAST(created_at AS INTEGER) / 1000, 'unixepoch') >= datetime(?, 'unixepoch', '-1 day') "
    "ORDER BY CAST(created_at AS INTEGER), rowid");
// The latest row of each integrator item, kept while it is an add or a change.
const QString kForOrder = QStringLiteral(
    "SELECT * FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY dxbx_item_uuid "
    "ORDER BY CAST(created_at AS INTEGER) DESC, rowid DESC) AS latest FROM docs_in_box WHERE receipt_uuid = ?) "
    "WHERE latest = 1 AND operation NOT IN (?, ?, ?, ?) "
    "ORDER BY receipt_uuid, dxbx_item_uuid, CAST(created_at AS INTEGER)");
// A body that is not JSON has no cash machine rather than failing the statement.
const QString kCashMachine = QStringLiteral(
    "SELECT CASE WHEN json_valid(body) THEN json_extract(body, '$.receipt.cashMachine') END AS cashMachine "
    "FROM docs_in_box WHERE uuid = ?");
// The latest match, so a product deleted and added again answers its new integrator id.
const QString kIdentity = QStringLiteral(
    "SELECT receipt_identity_uuid FROM docs_in_box WHERE receipt_uuid = ? AND operation = ? AND status = ? "
    "ORDER BY CAST(created_at AS INTEGER) DESC, rowid DESC LIMIT 1");
const QString kByRecipe = QStringLiteral(
    "SELECT d.dxbx_item_uuid AS dxbx_item_uuid FROM docs_in_box d LEFT JOIN receipt_item ri "
    "ON ri.uuid = d.receipt_item_uuid WHERE d.receipt_uuid = ? AND ri.recipe_id = ? AND d.dxbx_item_uuid <> '' "
    "ORDER BY CAST(d.created_at AS INTEGER) DESC, d.rowid DESC LIMIT 1");
const QString kByNomenclature = QStringLiteral(
    "SELECT dxbx_item_uuid FROM docs_in_box WHERE receipt_uuid = ? AND nomenclature_id = ? AND dxbx_item_uuid <> '' "
    "ORDER BY CAST(created_at AS INTEGER) DESC, rowid DESC LIMIT 1");
const QString kCountRecipe = QStringLiteral(
    "SELECT COUNT(*) > ? AS has_recipe FROM receipt_item WHERE receipt_uuid = ? AND recipe_id = ? "
    "AND deleted_at IS NULL");
// Menu ids are not unique keys: matched by membership, so a repeated menu row counts an item once.
const QString kCountNomenclature = QStringLiteral(
    "SELECT COUNT(*) > ? AS has_nomenclature FROM receipt_item WHERE receipt_uuid = ? AND deleted_at IS NULL "
    "AND menu_id IN (SELECT id FROM menu WHERE nomenclature_id = ?)");
const QString kSuccessClosed = QStringLiteral(
    "SELECT COUNT(*) AS count FROM docs_in_box WHERE receipt_uuid = ? AND status = ? AND operation = ?");
const QString kAllSendRecipe = QStringLiteral(
    "SELECT NOT EXISTS (SELECT 1 FROM docs_in_box d LEFT JOIN receipt_item ri ON ri.uuid = d.receipt_item_uuid "
    "WHERE d.receipt_uuid = ? AND d.is_send = 0 AND CAST(d.created_at AS INTEGER) < ? "
    "AND (ri.recipe_id = ? OR ? = 1)) AS result");
const QString kAllSendNomenclature = QStringLiteral(
    "SELECT NOT EXISTS (SELECT 1 FROM docs_in_box WHERE receipt_uuid = ? AND is_send = 0 "
    "AND CAST(created_at AS INTEGER) < ? AND (nomenclature_id = ? OR ? = 1)) AS result");
// An aggregate always yields one row; the uuid is looked up alone, so a repeated recipe row counts nothing twice.
const QString kItemsRecipe = QStringLiteral(
    "SELECT (SELECT uuid FROM recipe WHERE id = ? ORDER BY deleted_at IS NOT NULL LIMIT 1) AS recipe_uuid, "
    "SUM(price) AS price, COUNT(*) AS item_count FROM receipt_item "
    "WHERE receipt_uuid = ? AND recipe_id = ? AND deleted_at IS NULL");
const QString kItemsNomenclature = QStringLiteral(
    "SELECT (SELECT uuid FROM nomenclature WHERE id = ? ORDER BY deleted_at IS NOT NULL LIMIT 1) "
    "AS nomenclature_uuid, SUM(price) AS price, COUNT(*) AS item_count FROM receipt_item "
    "WHERE receipt_uuid = ? AND deleted_at IS NULL AND menu_id IN (SELECT id FROM menu WHERE nomenclature_id = ?)");

QFuture<QJsonObject> figures(const QString &sql, const QVariantList &values, const QString &uuidColumn, int code)
{
    return AsyncSQLQuery::read(sql, values, [uuidColumn, code](QSqlQuery &query) {
        if (!query.next())
            return QJsonObject();
        const int count = query.value(QStringLiteral("item_count")).toInt();
        // Without a live item the product has no uuid to report.
        const QString uuid = count > 0 ? query.value(uuidColumn).toString() : QString();
        return QJsonObject{
            {QStringLiteral("nomenclatureId"), uuid},
            {QStringLiteral("nomenclatureCode"), code},
            {QStringLiteral("price"), Money::toDecimal(query.value(QStringLiteral("price")).toInt())},
            {QStringLiteral("quantity"), count},
        };
    });
}

} // namespace

DocsInBoxLogic::DocsInBoxLogic(QString uuid)
    : m_uuid(std::move(uuid))
{
}

QFuture<DocsInBox> DocsInBoxLogic::docsInBox() const
{
    return firstRecord<DocsInBox>(kRow, {m_uuid});
}

QFuture<QList<DocsInBox>> DocsInBoxLogic::listIsNotSend() const
{
    return listIsNotSend(QDateTime::currentSecsSinceEpoch());
}

QFuture<QList<DocsInBox>> DocsInBoxLogic::listIsNotSend(qint64 nowSecs) const
{
    return recordList<DocsInBox>(kUnsent, {nowSecs});
}

QFuture<QList<DocsInBox>> DocsInBoxLogic::listForOrder(const QString &receiptUuid) const
{
    return recordList<DocsInBox>(kForOrder, {receiptUuid, DocsInBoxOperation::DELETE_ITEM,
                                             DocsInBoxOperation::DELETE_ORDER, DocsInBoxOperation::CLOSE_ORDER,
                                             DocsInBoxOperation::RETURN_ORDER});
}

QFuture<QString> DocsInBoxLogic::cashMashine() const
{
    return firstText(kCashMachine, {m_uuid}, QStringLiteral("cashMachine"));
}

QFuture<QString> DocsInBoxLogic::receiptIdentityUuid(const QString &receiptUuid) const
{
    return firstText(kIdentity, {receiptUuid, DocsInBoxOperation::CLOSE_ORDER, ReceiptItemEgaisStatus::SUCCESS_STATUS},
                     QStringLiteral("receipt_identity_uuid"));
}

QFuture<QString> DocsInBoxLogic::byReceiptAndRecipe(const QString &receiptUuid, int recipeId) const
{
    return firstText(kByRecipe, {receiptUuid, recipeId}, QStringLiteral("dxbx_item_uuid"));
}

QFuture<QString> DocsInBoxLogic::byReceiptAndNomenclature(const QString &receiptUuid, int nomenclatureId) const
{
    return firstText(kByNomenclature, {receiptUuid, nomenclatureId}, QStringLiteral("dxbx_item_uuid"));
}

QFuture<bool> DocsInBoxLogic::hasCountByRecipeId(const QString &receiptUuid, int recipeId, int threshold) const
{
    return firstBool(kCountRecipe, {threshold, receiptUuid, recipeId}, QStringLiteral("has_recipe"));
}

QFuture<bool> DocsInBoxLogic::hasCountByNomenclatureId(const QString &receiptUuid, int nomenclatureId,
                                                       int threshold) const
{
    return firstBool(kCountNomenclature, {threshold, receiptUuid, nomenclatureId}, QStringLiteral("has_nomenclature"));
}

QFuture<bool> DocsInBoxLogic::successClosed(const QString &receiptUuid) const
{
    return AsyncSQLQuery::read(kSuccessClosed,
                               {receiptUuid, ReceiptItemEgaisStatus::SUCCESS_STATUS, DocsInBoxOperation::CLOSE_ORDER},
                               [](QSqlQuery &query) { return query.next() && query.value(0).toInt() > 0; });
}

QFuture<bool> DocsInBoxLogic::allSendWithRecipe(const QString &receiptUuid, int recipeId, long long createdAt,
                                                bool allRows) const
{
    return firstBool(kAllSendRecipe, {receiptUuid, qlonglong(createdAt), recipeId, allRows ? 1 : 0},
                     QStringLiteral("result"));
}

QFuture<bool> DocsInBoxLogic::allSendWithNomenclature(const QString &receiptUuid, int nomenclatureId,
                                                      long long createdAt, bool allRows) const
{
    return firstBool(kAllSendNomenclature, {receiptUuid, qlonglong(createdAt), nomenclatureId, allRows ? 1 : 0},
                     QStringLiteral("result"));
}

QFuture<QJsonObject> DocsInBoxLogic::dxbxItemsByRecipeId(const QString &receiptUuid, int recipeId) const
{
    return figures(kItemsRecipe, {recipeId, receiptUuid, recipeId}, QStringLiteral("recipe_uuid"), recipeId);
}

QFuture<QJsonObject> DocsInBoxLogic::dxbxItemsByNomenclatureId(const QString &receiptUuid, int nomenclatureId) const
{
    return figures(kItemsNomenclature, {nomenclatureId, receiptUuid, nomenclatureId},
                   QStringLiteral("nomenclature_uuid"), nomenclatureId);
}
