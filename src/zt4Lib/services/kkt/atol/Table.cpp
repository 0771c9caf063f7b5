#include "Table.h"

#include "ImageLine.h"

#include "services/printing/HtmlTable.h"

#include <QPainter>
#include <QTextDocument>

namespace Atol {

Table::Table(const Printing::Table &table)
    : m_columns(table.columns)
    , m_rows(table.rows)
    , m_border(table.border)
    , m_cellspacing(table.cellspacing)
    , m_cellpadding(table.cellpadding)
{
}

QJsonObject Table::toJSON(int width) const
{
    Printing::HtmlTable html;
    html.columns = m_columns;
    html.rows = m_rows;
    html.border = m_border;
    html.cellspacing = m_cellspacing;
    html.cellpadding = m_cellpadding;

    QTextDocument layout;
    layout.setTextWidth(width);
    layout.setHtml(QStringLiteral("<html><style>  hr { height: 1px; background-color: #000000; width: 100%;}  "
                                  "body { font-family: Helvetica; font-size: 23px;} </style><body>")
                   + html.toHtml() + QStringLiteral("</body></html>"));

    QImage image(width, int(layout.size().height()), QImage::Format_RGB16);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.drawContents(&painter);
    painter.end();
    return ImageLine(image, width, Qt::AlignLeft).toJSON();
}

} // namespace Atol
