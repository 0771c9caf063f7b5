#include "DiscountLogic.h"

DiscountLogic::DiscountLogic(int id)
    : m_id(id)
{
}
