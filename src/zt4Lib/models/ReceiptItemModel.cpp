#include "ReceiptItemModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
QStringList receiptsOf(const QList<ReceiptItem> &list)
{
    QStringList receipts;
    for (const ReceiptItem &item : list) {
        if (!receipts.contains(item.receipt_uuid))
            receipts << item.receipt_uuid;
    }
    return receipts;
}

const QString kReceiptItemPurge = QStringLiteral(
    "DELETE FROM receipt_item WHERE "
    "NOT EXISTS (SELECT 1 FROM receipt r WHERE r.uuid = receipt_item.receipt_uuid) "
    "OR (deleted_at IS NOT NULL AND deleted_at < CAST(strftime('%s', 'now', ?) AS INTEGER))");
const QString kUpdateInWork = QStringLiteral("UPDATE receipt_item SET in_work = ?, updated_at = ? WHERE uuid = ?");
} // namespace

ReceiptItemModel::ReceiptItemModel(QObject *parent)
    : QObject(parent)
{
}

// Lines are written often and in bursts: no scope lines, only failures are logged.
VoidFuture ReceiptItemModel::insert(const ReceiptItem &item)
{
    return StoreWrites::announced(this, EntityRepo::insertV2(item), &ReceiptItemModel::receiptsWritten,
                                  {item.receipt_uuid}, ZT_FILE, __LINE__);
}

VoidFuture ReceiptItemModel::insert(const QList<ReceiptItem> &list)
{
    return StoreWrites::announced(this, EntityRepo::insertV2(list), &ReceiptItemModel::receiptsWritten,
                                  receiptsOf(list), ZT_FILE, __LINE__);
}

VoidFuture ReceiptItemModel::updateChanged(const QList<ReceiptItem> &list)
{
    return StoreWrites::announced(this, EntityRepo::updateChangedV2(list), &ReceiptItemModel::receiptsWritten,
                                  receiptsOf(list), ZT_FILE, __LINE__);
}

VoidFuture ReceiptItemModel::updateInWork(const QList<ReceiptItem> &list)
{
    if (list.isEmpty())
        return StoreWrites::announced(this, QtFuture::makeReadyFuture(), ZT_FILE, __LINE__);
    QVariantList values;
    values.reserve(list.size() * 3);
    for (const ReceiptItem &item : list)
        values << item.in_work << item.updated_at << item.uuid;
    AsyncSQLQuery::Statement statement{kUpdateInWork, values, 0, list.size(), 3};
    return StoreWrites::announced(this, AsyncSQLQuery::execTransaction({statement}), ZT_FILE, __LINE__);
}

VoidFuture ReceiptItemModel::removeOldEntity(int dayOld)
{
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kReceiptItemPurge, {AsyncSQLQuery::daysBack(dayOld)}), ZT_FILE, "removeOldEntity", __LINE__);
}
