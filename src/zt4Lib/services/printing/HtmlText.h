#pragma once

#include "HtmlElement.h"

namespace Printing {

// Markup inside one element; the text goes in as HTML, unescaped, so whoever
// builds it escapes what came from outside.
class HtmlText : public HtmlElement
{
public:
    HtmlText(const QString &text = QString(), const QString &tag = QStringLiteral("div"))
        : text(text)
        , tag(tag)
    {
    }

    QString toHtml() const override;

    QString text;
    QString tag;
};

} // namespace Printing
