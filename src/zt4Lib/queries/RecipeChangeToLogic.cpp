#include "RecipeChangeToLogic.h"

RecipeChangeToLogic::RecipeChangeToLogic(int id)
    : m_id(id)
{
}
