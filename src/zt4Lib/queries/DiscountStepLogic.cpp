#include "DiscountStepLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kStep = QStringLiteral("SELECT * FROM discount_step WHERE id = ?");
// A NULL threshold never compares below the amount. Of two steps at one
// threshold the older row is answered, so the choice does not drift.
const QString kStepByAmount = QStringLiteral(
    "SELECT * FROM discount_step WHERE discount_id = ? AND up_amount < ? "
    "ORDER BY up_amount DESC, id LIMIT 1");

} // namespace

DiscountStepLogic::DiscountStepLogic(int id)
    : m_id(id)
{
}

QFuture<DiscountStep> DiscountStepLogic::discountStep() const
{
    return firstRecord<DiscountStep>(kStep, {m_id});
}

QFuture<DiscountStep> DiscountStepLogic::discountStepByAmount(int discountId, int amount) const
{
    return firstRecord<DiscountStep>(kStepByAmount, {discountId, amount});
}
