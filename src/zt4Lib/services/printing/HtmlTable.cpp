#include "HtmlTable.h"

#include <QStringList>

namespace Printing {

namespace {

QString cellHtml(const Table::CellSpec &cell)
{
    QStringList attributes;
    if (cell.width > 0) {
        attributes << (cell.widthType == Table::Percent ? QStringLiteral("width=\"%1%\"").arg(cell.width)
                                                        : QStringLiteral("width=\"%1\"").arg(cell.width));
    }
    if (!cell.align.isEmpty())
        attributes << QStringLiteral("align=\"%1\"").arg(cell.align);
    if (!cell.valign.isEmpty())
        attributes << QStringLiteral("valign=\"%1\"").arg(cell.valign);

    QString styles = QStringLiteral("color:black;");
    // A figure alone in a right-aligned cell ("1111.05Р") keeps its line: a
    // narrow tape squeezes the name column rather than cut the amount in two.
    // A cell of several words still wraps between them.
    if (cell.align == QLatin1String("right") && !cell.text.contains(QLatin1Char(' ')))
        styles += QStringLiteral("white-space:nowrap;");
    if (cell.bold)
        styles += QStringLiteral("font-weight:700;");
    if (cell.large)
        styles += QStringLiteral("font-size:200%;");

    return QStringLiteral("<td ") + attributes.join(QLatin1Char(' ')) + QStringLiteral(" style=\"") + styles
           + QStringLiteral("\">") + cell.text.toHtmlEscaped() + QStringLiteral("</td>");
}

} // namespace

QString HtmlTable::toHtml() const
{
    QString html = QStringLiteral("<table width='100%' border='%1' cellspacing='%2' cellpadding='%3' style='border-color: black;'>")
                       .arg(border)
                       .arg(cellspacing)
                       .arg(cellpadding);
    for (const QList<Table::CellSpec> &row : rows) {
        html += QStringLiteral("  <tr>");
        for (const Table::CellSpec &cell : row)
            html += cellHtml(cell);
        html += QStringLiteral("  </tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace Printing
