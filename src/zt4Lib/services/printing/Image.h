#pragma once

#include "Primitive.h"

#include <QByteArray>

namespace Printing {

// A picture given as a data URI ("data:image/png;base64,...").
class Image : public Primitive
{
public:
    explicit Image(const QByteArray &data, int width = 0, int height = 0, Qt::Alignment alignment = Qt::AlignLeft)
        : Primitive(ImageKind)
        , data(data)
        , width(width)
        , height(height)
        , alignment(alignment)
    {
    }

    QByteArray data;
    int width;
    int height;
    Qt::Alignment alignment;
};

} // namespace Printing
