#include "PaymentTypeLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kActiveTypes = QStringLiteral(
    "SELECT pt.* FROM payment_type pt WHERE pt.is_active = ? AND pt.deleted_at IS NULL ORDER BY pt.id");
const QString kIdsOfKind = QStringLiteral("SELECT id FROM payment_type WHERE type = ? ORDER BY id");

} // namespace

PaymentTypeLogic::PaymentTypeLogic(int id)
    : m_id(id)
{
}

QFuture<QList<PaymentType>> PaymentTypeLogic::types() const
{
    return recordList<PaymentType>(kActiveTypes, {1});
}

QFuture<QList<int>> PaymentTypeLogic::paymentTypesId(const QString &type) const
{
    return intColumn(kIdsOfKind, {type}, QStringLiteral("id"));
}
