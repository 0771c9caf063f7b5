#include "NomenclatureLogic.h"

NomenclatureLogic::NomenclatureLogic(int id)
    : m_id(id)
{
}
