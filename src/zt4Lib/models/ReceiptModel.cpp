#include "ReceiptModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kReceiptPurge = QStringLiteral(
    "DELETE FROM receipt WHERE "
    "NOT EXISTS (SELECT 1 FROM `order` o WHERE o.uuid = receipt.order_uuid) "
    "OR (deleted_at IS NOT NULL AND created_at < CAST(strftime('%s', 'now', ?) AS INTEGER))");
} // namespace

ReceiptModel::ReceiptModel(QObject *parent)
    : QObject(parent)
{
}

VoidFuture ReceiptModel::insert(const Receipt &receipt)
{
    ZT_SCOPE("insert");
    return StoreWrites::announced(this, EntityRepo::insertV2(receipt), ZT_FILE, __LINE__);
}

VoidFuture ReceiptModel::insert(const QList<Receipt> &list)
{
    ZT_SCOPE("insert");
    return StoreWrites::announced(this, EntityRepo::insertV2(list), ZT_FILE, __LINE__);
}

VoidFuture ReceiptModel::updateChanged(const QList<Receipt> &list)
{
    ZT_SCOPE("updateChanged");
    return StoreWrites::announced(this, EntityRepo::updateChangedV2(list), ZT_FILE, __LINE__);
}

VoidFuture ReceiptModel::removeOldEntity(int dayOld)
{
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kReceiptPurge, {AsyncSQLQuery::daysBack(dayOld)}), ZT_FILE, "removeOldEntity", __LINE__);
}
