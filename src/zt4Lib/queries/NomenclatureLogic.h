#pragma once

#include <QString>

// Query object about one nomenclature item.
// A value that holds only its key.
class NomenclatureLogic
{
public:
    explicit NomenclatureLogic(int id);

    int id() const { return m_id; }

private:
    int m_id;
};
