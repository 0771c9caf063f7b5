#include "Table.h"

namespace Printing {

Table::CellSpec::CellSpec(const QString &text, bool bold, bool large, int width, const QString &align, const QString &valign,
                          WidthType widthType)
    : align(align)
    , valign(valign)
    , width(width)
    , widthType(widthType)
    , text(text)
    , bold(bold)
    , large(large)
{
}

Table::CellSpec::CellSpec(const char *text, bool bold, bool large, int width, const QString &align, const QString &valign,
                          WidthType widthType)
    : CellSpec(QString::fromUtf8(text), bold, large, width, align, valign, widthType)
{
}

void Table::addRow(const QList<CellSpec> &cells)
{
    const qsizetype given = qMin(cells.size(), columns.size());
    QList<CellSpec> row;
    row.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnSpec &column = columns.at(i);
        CellSpec cell;
        if (i < given) {
            const CellSpec &from = cells.at(i);
            cell = from;
            cell.align = from.align.isEmpty() ? column.align : from.align;
            cell.valign = from.valign.isEmpty() ? column.valign : from.valign;
            if (from.width == -1) {
                cell.width = column.width;
                cell.widthType = from.widthType;
            } else if (from.width == 0) {
                cell.width = 0;
                cell.widthType = column.widthType;
            }
        } else {
            cell.align = column.align;
            cell.valign = column.valign;
            cell.width = column.width;
            cell.widthType = column.widthType;
        }
        row.append(cell);
    }
    rows.append(row);
}

} // namespace Printing
