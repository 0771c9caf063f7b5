#include "ChangeGroupLookup.h"

#include "env/AppEnv.h"

namespace {
const QString kChange = QStringLiteral("change");
}

bool ChangeGroupLookup::isChange(int recipeChangeToId)
{
    const auto known = m_known.constFind(recipeChangeToId);
    if (known != m_known.cend())
        return *known;
    bool change = false;
    if (m_env) {
        const RecipeChangeTo option = m_env->recipeChangeToModel.byId(recipeChangeToId);
        if (option.isValid())
            change = m_env->recipeChangeModel.byId(option.recipe_change_id).type == kChange;
    }
    m_known.insert(recipeChangeToId, change);
    return change;
}
