#pragma once

#include "services/printing/AbstractPrintableDocument.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace PrintElementFixtures {

// A document made of the elements given, ready at once; it owns them.
class ElementsDocument : public Printing::AbstractPrintableDocument
{
public:
    explicit ElementsDocument(const QList<Printing::Primitive *> &primitives = {})
        : AbstractPrintableDocument(Printing::Test, nullptr)
    {
        for (Printing::Primitive *primitive : primitives)
            append(primitive);
    }
    QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
};

inline QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The picture as a data URI of the given format ("PNG", "JPEG").
inline QByteArray dataUri(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QByteArrayLiteral("data:image/") + QByteArray(format).toLower() + QByteArrayLiteral(";base64,") + bytes.toBase64();
}

} // namespace PrintElementFixtures
