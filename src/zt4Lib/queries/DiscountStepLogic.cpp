#include "DiscountStepLogic.h"

DiscountStepLogic::DiscountStepLogic(int discountId)
    : m_discountId(discountId)
{
}
