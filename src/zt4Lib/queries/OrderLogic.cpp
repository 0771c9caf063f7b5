#include "OrderLogic.h"

OrderLogic::OrderLogic(const QString &orderUuid)
    : m_orderUuid(orderUuid)
{
}
