#include "ShiftLogic.h"

ShiftLogic::ShiftLogic(const QString &shiftUuid)
    : m_shiftUuid(shiftUuid)
{
}
