#pragma once

#include <QString>

// Query object about one recipe.
// A value that holds only its key.
class RecipeLogic
{
public:
    explicit RecipeLogic(int id);

    int id() const { return m_id; }

private:
    int m_id;
};
