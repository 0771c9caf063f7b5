#include "ImageLine.h"

#include "TextBlock.h"
#include "TextLine.h"

#include "services/printing/Image.h"

namespace Atol {

ImageLine::ImageLine(const QImage &image, int width, Qt::Alignment aligment)
    : m_image(image)
    , m_aligment(aligment)
    , m_width(width)
{
}

ImageLine::ImageLine(const QByteArray &dataUri, int width, Qt::Alignment aligment)
    : ImageLine(fromDataUri(dataUri), width, aligment)
{
}

ImageLine::ImageLine(const Printing::Image &image)
    : ImageLine(image.data, image.width, image.alignment)
{
}

QImage ImageLine::fromDataUri(const QByteArray &dataUri)
{
    const qsizetype comma = dataUri.indexOf(',');
    if (comma < 0)
        return QImage();
    const auto decoded = QByteArray::fromBase64Encoding(dataUri.mid(comma + 1));
    if (!decoded)
        return QImage();
    return QImage::fromData(*decoded);
}

QByteArray ImageLine::darkPixels(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    bytes.reserve(qsizetype(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = row[x];
            // Weighted brightness against half of its maximum 32·255.
            const int weight = 11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel);
            bytes.append(weight <= 4095 ? char(0xFF) : char(0x00));
        }
    }
    return bytes;
}

QJsonObject ImageLine::toJSON() const
{
    if (m_image.isNull())
        return TextLine(false, false).toJSON();
    QImage picture = m_image;
    // Only ever shrunk to the paper, never enlarged.
    if (m_width > 0 && picture.width() > m_width)
        picture = picture.scaledToWidth(m_width, Qt::SmoothTransformation);
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("pixels")},
        {QStringLiteral("pixels"), QString::fromLatin1(darkPixels(picture).toBase64())},
        {QStringLiteral("width"), picture.width()},
        {QStringLiteral("scale"), 100},
        {QStringLiteral("alignment"), TextBlock::alignmentName(m_aligment)},
    };
}

} // namespace Atol
