#include "KegLogic.h"

KegLogic::KegLogic(const QString &kegUuid)
    : m_kegUuid(kegUuid)
{
}
