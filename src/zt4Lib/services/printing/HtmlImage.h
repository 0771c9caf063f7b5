#pragma once

#include "HtmlElement.h"

namespace Printing {

// A picture, usually a data URI, in its own block.
class HtmlImage : public HtmlElement
{
public:
    HtmlImage(const QString &src = QString(), int width = 0, int height = 0)
        : src(src)
        , width(width)
        , height(height)
    {
    }

    QString toHtml() const override;

    QString src;
    // 0: the picture's own size.
    int width;
    int height;
};

} // namespace Printing
