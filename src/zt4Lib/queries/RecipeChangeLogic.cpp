#include "RecipeChangeLogic.h"

RecipeChangeLogic::RecipeChangeLogic(const QString &modifierUuid)
    : m_modifierUuid(modifierUuid)
{
}
