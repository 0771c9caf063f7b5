#pragma once

#include <QString>

// Query object about one modifier (recipe change).
// A value that holds only its key.
class RecipeChangeLogic
{
public:
    explicit RecipeChangeLogic(const QString &modifierUuid);

    QString modifierUuid() const { return m_modifierUuid; }

private:
    QString m_modifierUuid;
};
