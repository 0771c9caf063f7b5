#include "DepartmentLogic.h"

DepartmentLogic::DepartmentLogic(int id)
    : m_id(id)
{
}
