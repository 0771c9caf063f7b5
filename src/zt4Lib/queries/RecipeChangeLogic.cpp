#include "RecipeChangeLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kByUuid = QStringLiteral("SELECT * FROM recipe_change WHERE uuid = ? LIMIT 1");
const QString kById = QStringLiteral("SELECT * FROM recipe_change WHERE id = ? LIMIT 1");
const QString kChangeIds = QStringLiteral("SELECT id FROM recipe_change WHERE type = ? ORDER BY id");
// The kind of a modifier that replaces a component.
const QString kReplacement = QStringLiteral("change");

} // namespace

RecipeChangeLogic::RecipeChangeLogic(const QString &modifierUuid)
    : m_modifierUuid(modifierUuid)
{
}

QFuture<RecipeChange> RecipeChangeLogic::recipeChange() const
{
    return firstRecord<RecipeChange>(kByUuid, {m_modifierUuid});
}

QFuture<RecipeChange> RecipeChangeLogic::byId(int id) const
{
    return firstRecord<RecipeChange>(kById, {id});
}

QFuture<QList<int>> RecipeChangeLogic::listChangeId() const
{
    return intColumn(kChangeIds, {kReplacement}, QStringLiteral("id"));
}
