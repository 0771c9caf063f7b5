#include "TapLogic.h"

#include <utility>

TapLogic::TapLogic(QString tapId)
    : m_tapId(std::move(tapId))
{
}
