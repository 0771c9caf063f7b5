#include "RecipeChangeToLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kOption = QStringLiteral("SELECT * FROM recipe_change_to WHERE id = ? LIMIT 1");

} // namespace

RecipeChangeToLogic::RecipeChangeToLogic(int id)
    : m_id(id)
{
}

QFuture<RecipeChangeTo> RecipeChangeToLogic::recipeChangeTo() const
{
    return firstRecord<RecipeChangeTo>(kOption, {m_id});
}
