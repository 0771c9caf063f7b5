#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>

namespace Printing {
class Image;
}

namespace Atol {

// One picture the register prints as a raster of dark and light dots.
class ImageLine
{
public:
    ImageLine(const QImage &image, int width, Qt::Alignment aligment = Qt::AlignLeft);
    // The picture of a data URI: everything after the first comma, in Base64.
    ImageLine(const QByteArray &dataUri, int width, Qt::Alignment aligment = Qt::AlignLeft);
    explicit ImageLine(const Printing::Image &image);

    // A picture that cannot be read prints as a blank line.
    QJsonObject toJSON() const;

    // One byte per pixel, rows from the top: 0xFF dark, 0x00 light.
    static QByteArray darkPixels(const QImage &image);
    static QImage fromDataUri(const QByteArray &dataUri);

private:
    QImage m_image;
    Qt::Alignment m_aligment;
    int m_width;
};

} // namespace Atol
