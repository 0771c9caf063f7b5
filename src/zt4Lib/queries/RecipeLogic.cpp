#include "RecipeLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kRecipe = QStringLiteral("SELECT * FROM recipe WHERE id = ? LIMIT 1");

} // namespace

RecipeLogic::RecipeLogic(int id)
    : m_id(id)
{
}

QFuture<Recipe> RecipeLogic::recipe() const
{
    return firstRecord<Recipe>(kRecipe, {m_id});
}
