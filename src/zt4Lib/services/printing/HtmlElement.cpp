#include "HtmlElement.h"

namespace Printing {

QString HtmlElement::style() const
{
    QString css;
    if (!align.isEmpty())
        css += QStringLiteral("text-align:%1;").arg(align);
    if (fontSizePt > 0)
        css += QStringLiteral("font-size:%1pt;").arg(fontSizePt);
    if (margin > 0)
        css += QStringLiteral("margin:%1px;").arg(margin);
    if (padding > 0)
        css += QStringLiteral("padding:%1px;").arg(padding);
    if (fontWeight > 0)
        css += QStringLiteral("font-weight:%1;").arg(fontWeight);
    if (fontSizePercent > 0)
        css += QStringLiteral("font-size:%1%;").arg(fontSizePercent);
    css += QStringLiteral("color: black;");
    return css;
}

} // namespace Printing
