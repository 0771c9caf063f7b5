#include "MenuLogic.h"

MenuLogic::MenuLogic(int menuId)
    : m_menuId(menuId)
{
}
