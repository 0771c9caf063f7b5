#pragma once

#include "services/printing/Table.h"

#include <QJsonObject>

namespace Atol {

// A document table, drawn to a picture, because the register has no tables.
class Table
{
public:
    explicit Table(const Printing::Table &table);

    // The print item of the table drawn width pixels wide.
    QJsonObject toJSON(int width) const;

private:
    QList<Printing::Table::ColumnSpec> m_columns;
    QList<QList<Printing::Table::CellSpec>> m_rows;
    int m_border;
    int m_cellspacing;
    int m_cellpadding;
};

} // namespace Atol
