#include "DiscountLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kDiscount = QStringLiteral("SELECT * FROM discount WHERE id = ?");

} // namespace

DiscountLogic::DiscountLogic(int id)
    : m_id(id)
{
}

QFuture<Discount> DiscountLogic::discount() const
{
    return firstRecord<Discount>(kDiscount, {m_id});
}
