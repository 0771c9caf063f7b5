#include "OrderModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
QStringList uuidsOf(const QList<Order> &list)
{
    QStringList uuids;
    uuids.reserve(list.size());
    for (const Order &order : list)
        uuids << order.uuid;
    return uuids;
}

// An order goes only together with its shift's closing: a closed order of a
// shift that is still open, or closed recently, stays.
const QString kOrderPurge = QStringLiteral(
    "WITH cut(t) AS (SELECT CAST(strftime('%s', 'now', ?) AS INTEGER)) "
    "DELETE FROM `order` WHERE "
    "(closed_at < (SELECT t FROM cut) AND shift_uuid IN "
    "(SELECT s.uuid FROM shift s WHERE s.closed_at < (SELECT t FROM cut))) "
    "OR (deleted_at IS NOT NULL AND created_at < (SELECT t FROM cut))");
} // namespace

OrderModel::OrderModel(QObject *parent)
    : QObject(parent)
{
}

VoidFuture OrderModel::insert(const QList<Order> &list)
{
    ZT_SCOPE("insert");
    return StoreWrites::announced(this, EntityRepo::insertV2(list), &OrderModel::ordersWritten, uuidsOf(list), ZT_FILE,
                                  __LINE__);
}

VoidFuture OrderModel::insert(const Order &order)
{
    ZT_SCOPE("insert");
    return StoreWrites::announced(this, EntityRepo::insertV2(order), &OrderModel::ordersWritten, {order.uuid}, ZT_FILE,
                                  __LINE__);
}

VoidFuture OrderModel::removeOldEntity(int dayOld)
{
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kOrderPurge, {AsyncSQLQuery::daysBack(dayOld)}), ZT_FILE, "removeOldEntity", __LINE__);
}
