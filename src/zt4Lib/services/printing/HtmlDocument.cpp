#include "HtmlDocument.h"

namespace Printing {

HtmlDocument::~HtmlDocument()
{
    qDeleteAll(elements);
}

QString HtmlDocument::toHtml() const
{
    QString html;
    for (const HtmlElement *element : elements)
        html += element->toHtml();
    return html;
}

} // namespace Printing
