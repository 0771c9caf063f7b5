#pragma once

#include "HtmlElement.h"

namespace Printing {

// A separator rule across the page; the style fields play no part.
class HtmlLine : public HtmlElement
{
public:
    QString toHtml() const override { return QStringLiteral("<hr width='100%' style='background-color: black;' >"); }
};

} // namespace Printing
