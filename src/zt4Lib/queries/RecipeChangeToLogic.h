#pragma once

#include "records/RecipeChangeTo.h"

#include <QFuture>

// Answers questions about one modifier option (a row of recipe_change_to).
// A value that holds only its key; every call runs one SELECT (see
// QueryAnswers.h for threads and failures).
class RecipeChangeToLogic
{
public:
    explicit RecipeChangeToLogic(int id);

    int id() const { return m_id; }

    // The option row, soft-deleted or not.
    QFuture<RecipeChangeTo> recipeChangeTo() const;

private:
    int m_id;
};
