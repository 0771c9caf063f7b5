#include "PaymentTypeLogic.h"

PaymentTypeLogic::PaymentTypeLogic(int id)
    : m_id(id)
{
}
