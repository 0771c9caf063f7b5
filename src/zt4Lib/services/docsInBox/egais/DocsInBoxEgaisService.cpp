#include "DocsInBoxEgaisService.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "db/AsyncSQLQuery.h"
#include "records/Nomenclature.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/StatusWords.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QUuid>

namespace {

const QString kInsert = QStringLiteral(
    "INSERT INTO docs_in_box (uuid, operation, receipt_uuid, nomenclature_id, receipt_item_uuid, is_send, "
    "created_at, updated_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?)");
// A live line of the receipt still sells the stock item.
const QString kStillHeld = QStringLiteral(
    "SELECT COUNT(*) FROM receipt_item WHERE receipt_uuid = ? AND nomenclature_uuid = ? AND deleted_at IS NULL");

} // namespace

DocsInBoxEgaisService::DocsInBoxEgaisService(AppEnv *env, QObject *parent)
    : IDocsInBoxEgaisService(parent), m_env(env)
{
}

void DocsInBoxEgaisService::sendDxbxInfoForCreateItem(const Nomenclature &nomenclature, const ReceiptItem &item)
{
    if (!m_enabled)
        return;
    ZT_SCOPE("DocsInBoxEgaisService::sendDxbxInfoForCreateItem");
    record(DocsInBoxOperation::ADD_ITEM, item.receipt_uuid, nomenclature.id, item.uuid);
}

void DocsInBoxEgaisService::sendDxbxInfoForDeleteItem(const Nomenclature &nomenclature, const ReceiptItem &item)
{
    if (!m_enabled)
        return;
    ZT_SCOPE("DocsInBoxEgaisService::sendDxbxInfoForDeleteItem");
    QSqlQuery held = AsyncSQLQuery::execHere(kStillHeld, {item.receipt_uuid, nomenclature.uuid});
    const bool remains = held.next() && held.value(0).toInt() > 0;
    record(remains ? DocsInBoxOperation::CHANGE_ITEM : DocsInBoxOperation::DELETE_ITEM, item.receipt_uuid,
           nomenclature.id, item.uuid);
}

VoidFuture DocsInBoxEgaisService::deleteOrder(const QString &receiptUuid)
{
    if (!m_enabled)
        return QtFuture::makeReadyFuture();
    return AsyncSQLQuery::offGuiThread([this, receiptUuid] {
        try {
            record(DocsInBoxOperation::DELETE_ORDER, receiptUuid, 0, QString());
        } catch (const AppException &e) {
            AsyncSQLQuery::logFailure(e, ZT_FILE, "deleteOrder", __LINE__);
        }
    });
}

void DocsInBoxEgaisService::sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items)
{
    if (!m_enabled)
        return;
    // Only the given receipts' live lines: a changed price of a line elsewhere is not theirs to report.
    QSet<QString> receiptUuids;
    for (const Receipt &receipt : receipts)
        receiptUuids.insert(receipt.uuid);
    QList<ReceiptItem> changed;
    for (const ReceiptItem &item : items) {
        if (item.deleted_at == 0 && (receiptUuids.isEmpty() || receiptUuids.contains(item.receipt_uuid)))
            changed.append(item);
    }
    if (changed.isEmpty())
        return;
    (void)AsyncSQLQuery::offGuiThread([this, changed] {
        try {
            for (const ReceiptItem &item : changed)
                record(DocsInBoxOperation::CHANGE_ITEM, item.receipt_uuid, 0, item.uuid);
        } catch (const AppException &e) {
            AsyncSQLQuery::logFailure(e, ZT_FILE, "sendDxbxInfoForReceipts", __LINE__);
        }
    });
}

VoidFuture DocsInBoxEgaisService::changeReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                                    const QString &receiptUuid)
{
    if (!m_enabled)
        return QtFuture::makeReadyFuture();
    const int nomenclatureId = nomenclature.id;
    // The caller waits for the entry and learns of its failure.
    return AsyncSQLQuery::offGuiThread([this, nomenclatureId, itemUuid, receiptUuid] {
        record(DocsInBoxOperation::CHANGE_ITEM, receiptUuid, nomenclatureId, itemUuid);
    });
}

void DocsInBoxEgaisService::record(const QString &operation, const QString &receiptUuid, int nomenclatureId,
                                   const QString &itemUuid) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The outbox keeps its creation time in milliseconds.
    AsyncSQLQuery::execHere(kInsert, {QUuid::createUuid().toString(QUuid::WithoutBraces), operation, receiptUuid,
                                      nomenclatureId == 0 ? QVariant() : QVariant(nomenclatureId),
                                      itemUuid.isEmpty() ? QVariant() : QVariant(itemUuid),
                                      QDateTime::currentMSecsSinceEpoch(), now});
}

void DocsInBoxEgaisService::refuseReported(const QString &receiptUuid) const
{
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT legal_entity_id FROM receipt WHERE uuid = ?"),
                                              {receiptUuid});
    const int legalEntityId = query.next() ? query.value(0).toInt() : 0;
    if (!m_env->docsInBoxConfig.value().instances.contains(legalEntityId))
        return;
    throw TextException(QObject::tr("Не удалось отправить чек в ЕГАИС"),
                        QObject::tr("Обмен с интегратором ЕГАИС не настроен на этом терминале"));
}

VoidFuture DocsInBoxEgaisService::closeOrder(const QString &receiptUuid, const QString &kktName)
{
    return AsyncSQLQuery::offGuiThread([this, receiptUuid, kktName] {
        ZT_SCOPE("DocsInBoxEgaisService::closeOrder");
        if (kktName.isEmpty())
            throw TextException(QObject::tr("Неправильный запрос к ЕГАИС"), QString());
        refuseReported(receiptUuid);
    });
}

VoidFuture DocsInBoxEgaisService::returnOrder(const QString &receiptUuid)
{
    return AsyncSQLQuery::offGuiThread([this, receiptUuid] {
        ZT_SCOPE("DocsInBoxEgaisService::returnOrder");
        refuseReported(receiptUuid);
    });
}
