#pragma once

#include "HtmlElement.h"

#include <QList>

namespace Printing {

// The body of a page, element by element in page order; owns its elements.
class HtmlDocument
{
public:
    HtmlDocument() = default;
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument &) = delete;
    HtmlDocument &operator=(const HtmlDocument &) = delete;

    // Takes ownership.
    void append(HtmlElement *element) { elements.append(element); }
    QString toHtml() const;

    QList<HtmlElement *> elements;
};

} // namespace Printing
