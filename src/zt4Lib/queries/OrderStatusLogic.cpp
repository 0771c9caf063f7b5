#include "OrderStatusLogic.h"

OrderStatusLogic::OrderStatusLogic(const QString &statusName)
    : m_statusName(statusName)
{
}
