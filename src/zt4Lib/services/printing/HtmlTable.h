#pragma once

#include "HtmlElement.h"
#include "Table.h"

namespace Printing {

// A document table as an HTML table; the cell texts are escaped.
class HtmlTable : public HtmlElement
{
public:
    HtmlTable() = default;
    explicit HtmlTable(const Table &table)
        : columns(table.columns)
        , rows(table.rows)
        , border(table.border)
        , cellspacing(table.cellspacing)
        , cellpadding(table.cellpadding)
    {
    }

    QString toHtml() const override;

    QList<Table::ColumnSpec> columns;
    QList<QList<Table::CellSpec>> rows;
    int border = 0;
    int cellspacing = 0;
    int cellpadding = 0;
};

} // namespace Printing
