#include "HtmlImage.h"

namespace Printing {

QString HtmlImage::toHtml() const
{
    QString size;
    if (width > 0)
        size += QStringLiteral(" width='%1'").arg(width);
    if (height > 0)
        size += QStringLiteral(" height='%1'").arg(height);
    // A source that closes its quote would add markup of its own to the page.
    const QString quoted = src.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return QStringLiteral("<div style='%1'><img src='%2'%3/></div>").arg(style(), quoted, size);
}

} // namespace Printing
