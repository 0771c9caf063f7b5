#pragma once

#include <QString>

namespace Printing {

// One fragment of the HTML page a document is drawn from; the fields are its
// inline style.
class HtmlElement
{
public:
    virtual ~HtmlElement() = default;
    virtual QString toHtml() const = 0;

    // The inline CSS of the fields that are set, always ending in the black colour.
    QString style() const;

    QString align;
    int fontWeight = 0;
    int fontSizePercent = 0;
    int fontSizePt = 0;
    int margin = 0;
    int padding = 0;
};

} // namespace Printing
