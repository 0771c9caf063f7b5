#include "ReceiptPaymentModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kReceiptPaymentPurge = QStringLiteral(
    "DELETE FROM receipt_payment WHERE "
    "NOT EXISTS (SELECT 1 FROM receipt r WHERE r.uuid = receipt_payment.receipt_uuid)");
} // namespace

ReceiptPaymentModel::ReceiptPaymentModel(QObject *parent)
    : QObject(parent)
{
}

VoidFuture ReceiptPaymentModel::insert(const ReceiptPayment &payment)
{
    ZT_SCOPE("insert");
    return StoreWrites::announced(this, EntityRepo::insertV2(payment), ZT_FILE, __LINE__);
}

VoidFuture ReceiptPaymentModel::insert(const QList<ReceiptPayment> &list)
{
    ZT_SCOPE("insert");
    return StoreWrites::announced(this, EntityRepo::insertV2(list), ZT_FILE, __LINE__);
}

VoidFuture ReceiptPaymentModel::removeOldEntity(int dayOld)
{
    Q_UNUSED(dayOld)
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kReceiptPaymentPurge), ZT_FILE, "removeOldEntity", __LINE__);
}
