#pragma once

#include "MenuDish.h"

#include "viewmodel/AbstractViewModel.h"

#include <optional>

class AppEnv;

// A list of the dishes on sale whose rows build on MenuDish: the roles a dish
// answers by their QML names are read from it, the others from the list's row.
template <typename Row>
class MenuDishList : public AbstractViewModel<Row>
{
public:
    QVariant data(const QModelIndex &index, int role) const final
    {
        if (index.row() < 0 || index.row() >= this->rows.size())
            return {};
        const Row &row = this->rows.at(index.row());
        // Learnt once the list is whole: its roleNames() names them.
        if (!m_dishRoles)
            m_dishRoles.emplace(this->roleNames());
        return m_dishRoles->answers(role) ? m_dishRoles->value(row, role) : rowValue(row, role);
    }

protected:
    explicit MenuDishList(const AppEnv *env)
        : m_env(env)
    {
    }

    // A role of the list's own, past the dish's.
    virtual QVariant rowValue(const Row &row, int role) const = 0;

    const AppEnv *m_env;

private:
    mutable std::optional<MenuDishRoles> m_dishRoles;
};
