#include "HtmlText.h"

namespace Printing {

QString HtmlText::toHtml() const
{
    // One pass, so a "%1" inside the text is never expanded.
    return QStringLiteral("<%3 style='%1'>%2</%3>").arg(style(), text, tag);
}

} // namespace Printing
