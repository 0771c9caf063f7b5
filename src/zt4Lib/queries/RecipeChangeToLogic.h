#pragma once

#include <QString>

// Query object about one modifier option.
// A value that holds only its key.
class RecipeChangeToLogic
{
public:
    explicit RecipeChangeToLogic(int id);

    int id() const { return m_id; }

private:
    int m_id;
};
