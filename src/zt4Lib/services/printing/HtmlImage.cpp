#include "HtmlImage.h"

namespace Printing {

QString HtmlImage::toHtml() const
{
    QString size;
    if (width > 0)
        size += QStringLiteral(" width='%1'").arg(width);
    if (height > 0)
        size += QStringLiteral(" height='%1'").arg(height);
    return QStringLiteral("<div style='%1'><img src='%2'%3/></div>").arg(style(), src, size);
}

} // namespace Printing
