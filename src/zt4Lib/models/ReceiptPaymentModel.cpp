#include "ReceiptPaymentModel.h"

#include "core/Logger.h"
#include "models/ModelSql.h"

namespace {
const QString kPurge = QStringLiteral(
    "DELETE FROM receipt_payment WHERE "
    "NOT EXISTS (SELECT 1 FROM receipt r WHERE r.uuid = receipt_payment.receipt_uuid)");
} // namespace

ReceiptPaymentModel::ReceiptPaymentModel(QObject *parent)
    : QObject(parent)
{
}

VoidFuture ReceiptPaymentModel::removeOldEntity(int dayOld)
{
    Q_UNUSED(dayOld)
    return ModelSql::logAndPass(ModelSql::execVoid(kPurge), ZT_FILE, __LINE__);
}
