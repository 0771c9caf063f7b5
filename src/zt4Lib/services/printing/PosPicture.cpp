#include "PosPicture.h"

#include "Image.h"

namespace Printing {

PosPicture::PosPicture(const QByteArray &bytes, Align align)
    : PosPrimitive(PictureType)
    , data(QString::fromUtf8(bytes))
    , image(QSharedPointer<QImage>::create())
    , align(align)
    , source(FromData)
{
    static const QString marker = QStringLiteral("base64,");
    const qsizetype at = data.indexOf(marker);
    // A marker at the very start has no header before it: not a data URI.
    if (at > 0) {
        const QByteArray decoded = QByteArray::fromBase64(data.mid(at + marker.size()).toLatin1());
        image->loadFromData(decoded);
    }
}

PosPicture::PosPicture(const Image &element)
    : PosPicture(element.data, alignOf(element.alignment))
{
}

PosPicture::PosPicture(unsigned int number, Align align)
    : PosPrimitive(PictureType)
    , image(QSharedPointer<QImage>::create())
    , align(align)
    , number(number)
    , source(FromNumber)
{
}

PosPicture::Align PosPicture::alignOf(Qt::Alignment alignment)
{
    return static_cast<Align>(placement(alignment));
}

} // namespace Printing
