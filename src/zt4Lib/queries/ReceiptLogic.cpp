#include "ReceiptLogic.h"

#include "queries/QueryAnswers.h"
#include "records/Nomenclature.h"
#include "records/PaymentTerminal.h"
#include "records/StatusWords.h"

#include <QStringList>

using namespace QueryAnswers;

namespace {

const QString kSearch = QStringLiteral(
    "SELECT * FROM receipt "
    "WHERE order_uuid = ? AND legal_entity_id = ? AND taxation = ? AND deleted_at IS NULL AND type = ?");
const QString kReceipt = QStringLiteral("SELECT * FROM receipt WHERE uuid = ?");
const QString kGroupItems = QStringLiteral(
    "SELECT * FROM receipt_item "
    "WHERE receipt_uuid = ? AND menu_id = ? AND (? = 0 OR recipe_id = ?) AND deleted_at IS NULL "
    "ORDER BY created_at DESC");
const QString kReceiptItems = QStringLiteral(
    "SELECT ri.* FROM receipt_item ri LEFT JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "WHERE r.uuid = ? AND ri.deleted_at IS NULL");
const QString kCountInWork = QStringLiteral(
    "SELECT COUNT(*) AS count_in_work FROM receipt_item "
    "WHERE receipt_uuid = ? AND menu_id = ? AND deleted_at IS NULL AND in_work = ?");
const QString kTotal = QStringLiteral(
    "SELECT SUM(total) AS total FROM receipt_item WHERE receipt_uuid = ? AND deleted_at IS NULL");
const QString kReceiptPayments = QStringLiteral(
    "SELECT rp.* FROM receipt_payment rp LEFT JOIN receipt r ON r.uuid = rp.receipt_uuid "
    "WHERE r.uuid = ? AND rp.deleted_at IS NULL");
const QString kReceiptFiscal = QStringLiteral(
    "SELECT rf.* FROM receipt_fiscal rf LEFT JOIN receipt r ON r.uuid = rf.receipt_uuid WHERE r.uuid = ?");
const QString kOwnReceiptFiscal = QStringLiteral(
    "SELECT rf.* FROM receipt_fiscal rf WHERE rf.receipt_uuid = ? AND ") + PaymentTerminal::mayBeSql(QStringLiteral("rf.terminal_uuid"));
const QString kBlocked = QStringLiteral(
    "SELECT COUNT(*) AS count FROM receipt r LEFT JOIN receipt_item ri ON ri.receipt_uuid = r.uuid "
    "WHERE r.uuid = ? AND ri.egais_status = ? AND ri.deleted_at IS NULL");
const QString kStrongAlcoholLive = QStringLiteral(
    "SELECT COUNT(*) AS count FROM receipt_item ri "
    "LEFT JOIN menu m ON m.id = ri.menu_id "
    "LEFT JOIN nomenclature n ON n.id = m.nomenclature_id "
    "WHERE ri.receipt_uuid = ? AND n.sale_specification = ? AND ri.deleted_at IS NULL");
const QString kStrongAlcoholEver = QStringLiteral(
    "SELECT COUNT(*) AS count FROM receipt_item ri "
    "LEFT JOIN menu m ON m.id = ri.menu_id "
    "LEFT JOIN nomenclature n ON n.id = m.nomenclature_id "
    "WHERE ri.receipt_uuid = ? AND n.sale_specification = ?");
const QString kReceiptOrder = QStringLiteral(
    "SELECT o.* FROM `order` o INNER JOIN receipt r ON o.uuid = r.order_uuid WHERE r.uuid = ?");
const QString kLegalEntity = QStringLiteral(
    "SELECT le.* FROM legal_entity le INNER JOIN receipt r ON r.legal_entity_id = le.id WHERE r.uuid = ?");

} // namespace

ReceiptLogic::ReceiptLogic(const QString &receiptUuid)
    : m_receiptUuid(receiptUuid)
{
}

QFuture<Receipt> ReceiptLogic::search(const QString &orderUuid, int legalEntityId, const QString &taxation) const
{
    return firstRecord<Receipt>(kSearch, {orderUuid, legalEntityId, taxation, Receipt::TYPE_FULL});
}

QFuture<Receipt> ReceiptLogic::receipt() const
{
    return firstRecord<Receipt>(kReceipt, {m_receiptUuid});
}

QFuture<QList<ReceiptItem>> ReceiptLogic::groupsItems(int menuId, int recipeId) const
{
    return recordList<ReceiptItem>(kGroupItems, {m_receiptUuid, menuId, recipeId, recipeId});
}

QFuture<QList<ReceiptItem>> ReceiptLogic::items() const
{
    return recordList<ReceiptItem>(kReceiptItems, {m_receiptUuid});
}

QFuture<int> ReceiptLogic::countInWork(int menuId) const
{
    return firstInt(kCountInWork, {m_receiptUuid, menuId, 1}, QStringLiteral("count_in_work"));
}

QFuture<int> ReceiptLogic::totalItems() const
{
    return firstInt(kTotal, {m_receiptUuid}, QStringLiteral("total"));
}

QFuture<QList<ReceiptPayment>> ReceiptLogic::listPayment() const
{
    return recordList<ReceiptPayment>(kReceiptPayments, {m_receiptUuid});
}

QFuture<ReceiptFiscal> ReceiptLogic::receiptFiscal() const
{
    return firstRecord<ReceiptFiscal>(kReceiptFiscal, {m_receiptUuid});
}

QFuture<ReceiptFiscal> ReceiptLogic::receiptFiscalOf(const QString &terminalUuid) const
{
    return firstRecord<ReceiptFiscal>(kOwnReceiptFiscal, {m_receiptUuid, terminalUuid});
}

QFuture<bool> ReceiptLogic::hasBlockItems() const
{
    return firstInt(kBlocked, {m_receiptUuid, ReceiptItemEgaisStatus::BLOCKED_STATUS}, QStringLiteral("count"))
        .then([](int count) { return count > 0; });
}

QFuture<bool> ReceiptLogic::needEgais() const
{
    return firstInt(kStrongAlcoholLive, {m_receiptUuid, Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL},
                    QStringLiteral("count"))
        .then([](int count) { return count > 0; });
}

QFuture<bool> ReceiptLogic::needEgaisWithdrawal() const
{
    return firstInt(kStrongAlcoholEver, {m_receiptUuid, Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL},
                    QStringLiteral("count"))
        .then([](int count) { return count > 0; });
}

QFuture<bool> ReceiptLogic::existItem(const QList<QString> &itemUuids) const
{
    // One placeholder per listed uuid: the uuids are bound, never pasted.
    QString sql = QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM receipt_item WHERE receipt_uuid = ? AND deleted_at IS NULL");
    QVariantList values{m_receiptUuid};
    if (!itemUuids.isEmpty()) {
        sql += QStringLiteral(" AND uuid NOT IN (%1)")
                   .arg(QStringList(itemUuids.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        for (const QString &uuid : itemUuids)
            values.append(uuid);
    }
    sql += QStringLiteral(") AS is_exist");
    return firstBool(sql, values, QStringLiteral("is_exist"));
}

QFuture<Order> ReceiptLogic::order() const
{
    return firstRecord<Order>(kReceiptOrder, {m_receiptUuid});
}

QFuture<LegalEntity> ReceiptLogic::legalEntity() const
{
    return firstRecord<LegalEntity>(kLegalEntity, {m_receiptUuid});
}
