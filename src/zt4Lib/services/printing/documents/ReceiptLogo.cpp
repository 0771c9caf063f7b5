#include "ReceiptLogo.h"

#include "core/Logger.h"

#include <QImage>
#include <QRegularExpression>

namespace Printing {

namespace {

// Why a value is refused, or empty when the picture is taken.
QString logoRefusal(const QString &value, QByteArray *decoded, const char **format)
{
    QString text = value;
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // A data URI names a picture and Base64; what it names is not trusted, the bytes decide.
    static const QRegularExpression dataUri(QStringLiteral("^data:image/[a-z+.-]+;base64,"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch header = dataUri.match(text);
    if (header.hasMatch())
        text = text.mid(header.capturedLength());
    else if (text.contains(QLatin1Char(':')))
        return QStringLiteral("not a Base64 picture");

    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return QStringLiteral("not Base64 text");

    static const QByteArray pngMagic = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    static const QByteArray jpegMagic = QByteArrayLiteral("\xff\xd8\xff");
    if (bytes.decoded.startsWith(pngMagic))
        *format = "PNG";
    else if (bytes.decoded.startsWith(jpegMagic))
        *format = "JPEG";
    else
        return QStringLiteral("neither PNG nor JPEG");

    QImage picture;
    if (!picture.loadFromData(bytes.decoded, *format) || picture.isNull())
        return QStringLiteral("a %1 that does not decode").arg(QLatin1String(*format));
    *decoded = bytes.decoded;
    return QString();
}

} // namespace

QByteArray ReceiptLogo::fromSetting(const QString &value)
{
    if (value.isEmpty())
        return {};
    QByteArray decoded;
    const char *format = nullptr;
    const QString why = logoRefusal(value, &decoded, &format);
    if (!why.isEmpty()) {
        ZT_LOG(QStringLiteral("receipt_image_base64 is %1: the receipt prints no logo").arg(why),
               "ReceiptLogo::fromSetting", Logger::Warning);
        return {};
    }
    const QByteArray media = qstrcmp(format, "PNG") == 0 ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg");
    return QByteArrayLiteral("data:image/") + media + QByteArrayLiteral(";base64,") + decoded.toBase64();
}

} // namespace Printing
