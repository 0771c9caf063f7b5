#pragma once

#include "records/Recipe.h"

#include <QFuture>

// Answers questions about one recipe, by its back-office id. A value that
// holds only its key; every call runs one SELECT (see QueryAnswers.h for
// threads and failures).
class RecipeLogic
{
public:
    explicit RecipeLogic(int id);

    int id() const { return m_id; }

    // The recipe row, inactive or soft-deleted alike. Recipes are unique by
    // uuid only: of two rows with the id, one is answered.
    QFuture<Recipe> recipe() const;

private:
    int m_id;
};
