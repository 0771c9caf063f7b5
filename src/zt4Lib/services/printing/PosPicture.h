#pragma once

#include "PosPrimitive.h"

#include <QByteArray>
#include <QImage>
#include <QSharedPointer>
#include <QString>

namespace Printing {

// A picture placed on the paper, decoded from a data URI; copies share the image.
class Image;

class PosPicture : public PosPrimitive
{
public:
    enum Align : int { Left = 0, Center = 1, Right = 2 };
    enum Source : int { FromData = 1, FromNumber = 2 };

    PosPicture(const QByteArray &data, Align align);
    PosPicture(unsigned int number, Align align);
    explicit PosPicture(const Image &element);

    // Only an exact AlignCenter (0x84) centres, as for text.
    static Align alignOf(Qt::Alignment alignment);

    QString data;
    // Null when nothing could be decoded.
    QSharedPointer<QImage> image;
    Align align;
    unsigned int number = 0;
    int source;
};

} // namespace Printing
