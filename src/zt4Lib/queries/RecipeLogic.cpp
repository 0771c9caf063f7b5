#include "RecipeLogic.h"

RecipeLogic::RecipeLogic(int id)
    : m_id(id)
{
}
