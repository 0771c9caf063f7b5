#pragma once

#include "records/RecipeChange.h"

#include <QFuture>
#include <QList>
#include <QString>

// Answers questions about modifiers (rows of recipe_change). A value that
// holds only its key, the modifier's uuid; byId and listChangeId ignore it.
// Every call runs one SELECT (see QueryAnswers.h for threads and failures).
class RecipeChangeLogic
{
public:
    explicit RecipeChangeLogic(const QString &modifierUuid);

    QString modifierUuid() const { return m_modifierUuid; }

    QFuture<RecipeChange> recipeChange() const;
    QFuture<RecipeChange> byId(int id) const;
    // Ids of every replacement modifier, inactive and soft-deleted ones included.
    QFuture<QList<int>> listChangeId() const;

private:
    QString m_modifierUuid;
};
