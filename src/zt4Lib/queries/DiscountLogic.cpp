#include "DiscountLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kDiscountById = QStringLiteral("SELECT * FROM discount WHERE id = ?");

} // namespace

DiscountLogic::DiscountLogic(int id)
    : m_id(id)
{
}

QFuture<Discount> DiscountLogic::discount() const
{
    return firstRecord<Discount>(kDiscountById, {m_id});
}
