#pragma once

#include <QString>

// Query object about one menu item.
// A value that holds only its key.
class MenuLogic
{
public:
    explicit MenuLogic(int menuId);

    int menuId() const { return m_menuId; }

private:
    int m_menuId;
};
