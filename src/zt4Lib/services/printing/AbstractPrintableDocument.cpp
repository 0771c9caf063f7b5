#include "AbstractPrintableDocument.h"

#include "HtmlDocument.h"
#include "HtmlImage.h"
#include "HtmlLine.h"
#include "HtmlTable.h"
#include "HtmlText.h"
#include "Image.h"
#include "PosLine.h"
#include "PosPicture.h"
#include "PosText.h"
#include "Table.h"
#include "Text.h"
#include "env/AppEnv.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

namespace Printing {

namespace {

QString fixed(double value, int decimals, bool trim)
{
    QString text = QString::number(value, 'f', decimals);
    if (trim && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

HtmlElement *htmlOf(const Primitive *primitive)
{
    switch (primitive->type) {
    case Primitive::TextKind: {
        const auto *text = static_cast<const Text *>(primitive);
        // Names and comments come from outside: escaped before the markup of
        // the line breaks goes in.
        // An empty block is dropped by the layout, and a rule right after a
        // table then lands in its last cell: an empty text is a blank line.
        auto *html = new HtmlText(text->text.isEmpty() ? QStringLiteral("&nbsp;")
                                                       : text->text.toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                                            QStringLiteral("&nbsp;")));
        html->align = Text::alignmentWord(text->alignment);
        html->fontWeight = text->doubleWidth ? 700 : 400;
        html->fontSizePercent = text->doubleHeight ? 200 : 100;
        return html;
    }
    case Primitive::LineKind:
        return new HtmlLine;
    case Primitive::ImageKind: {
        const auto *image = static_cast<const Image *>(primitive);
        // Square at the element's width: the height field is not read.
        auto *html = new HtmlImage(QString::fromUtf8(image->data), image->width, image->width);
        html->align = Text::alignmentWord(image->alignment);
        return html;
    }
    case Primitive::TableKind:
        return new HtmlTable(*static_cast<const Table *>(primitive));
    default:
        return nullptr;
    }
}

// A table for a printer in text mode: laid out as HTML at the paper's width
// and drawn into a JPEG, 15 pixels taller than its layout.
QByteArray tablePicture(const Table &table, int width)
{
    QTextDocument layout;
    layout.setTextWidth(width);
    layout.setHtml(QStringLiteral("<html><style>  hr { height: 1px; background-color: #000000; width: 100%;}  "
                                  "body { font-family: Helvetica; font-size: 23px;} </style><body>")
                   + HtmlTable(table).toHtml() + QStringLiteral("</body></html>"));
    QImage image(width, int(layout.size().height() + 15), QImage::Format_RGB16);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.drawContents(&painter);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return QByteArrayLiteral("data:image/jpeg;base64,") + jpeg.toBase64();
}

} // namespace

AbstractPrintableDocument::AbstractPrintableDocument(DocType type, const AppEnv *env)
    : m_env(env)
    , m_type(type)
{
}

AbstractPrintableDocument::~AbstractPrintableDocument()
{
    qDeleteAll(m_primitives);
}

QImage AbstractPrintableDocument::asImage(int width, QImage::Format format) const
{
    HtmlDocument page;
    for (const Primitive *primitive : m_primitives) {
        if (HtmlElement *element = primitive ? htmlOf(primitive) : nullptr)
            page.append(element);
    }

    QTextDocument layout;
    layout.setTextWidth(width);
    layout.setHtml(QStringLiteral("<html><style>  hr { height: 2px; background-color: #000000; width: 100%;}  "
                                  "body { font-family: Helvetica; font-size: 23px;} </style><body>")
                   + page.toHtml() + QStringLiteral("</body></html>"));

    QImage image(width, int(layout.size().height() + 40), format);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.drawContents(&painter);
    painter.end();
    return image;
}

QString AbstractPrintableDocument::formatDate(quint64 seconds, const QString &format) const
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toString(format);
}

QString AbstractPrintableDocument::formatDate(const QVariant &value, const QString &format) const
{
    const QString text = value.toString();
    if (text == QStringLiteral("now"))
        return QDateTime::currentDateTime().toString(format);
    const QString head = text.left(16);
    QDateTime parsed = QDateTime::fromString(head, QStringLiteral("yyyy-MM-ddThh:mm"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(head, QStringLiteral("yyyy-MM-dd hh:mm"));
    return parsed.isValid() ? parsed.toString(format) : text;
}

QString AbstractPrintableDocument::formatMoney(int kopecks) const
{
    // Widened first, so the lowest int keeps its sign.
    const qint64 amount = kopecks;
    const qint64 absolute = amount < 0 ? -amount : amount;
    const QString currency = m_env ? m_env->currency.value() : QStringLiteral("Р");
    return QStringLiteral("%1%2.%3%4")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(absolute / 100)
        .arg(absolute % 100, 2, 10, QLatin1Char('0'))
        .arg(currency);
}

QString AbstractPrintableDocument::formatMoney(double amount, bool trim) const
{
    return fixed(amount, 2, trim);
}

QString AbstractPrintableDocument::formatQty(double quantity, bool trim) const
{
    return fixed(quantity, 3, trim);
}

QList<QSharedPointer<PosPrimitive>> AbstractPrintableDocument::asPos(int widthDots) const
{
    QList<QSharedPointer<PosPrimitive>> out;
    out.reserve(m_primitives.size());
    for (const Primitive *element : m_primitives) {
        switch (element->type) {
        case Primitive::TextKind:
            out.append(QSharedPointer<PosText>::create(*static_cast<const Text *>(element)));
            break;
        case Primitive::LineKind:
            out.append(QSharedPointer<PosLine>::create());
            break;
        case Primitive::ImageKind:
            out.append(QSharedPointer<PosPicture>::create(*static_cast<const Image *>(element)));
            break;
        case Primitive::TableKind:
            out.append(QSharedPointer<PosPicture>::create(tablePicture(*static_cast<const Table *>(element), widthDots),
                                                          PosPicture::Left));
            break;
        default:
            break;
        }
    }
    return out;
}

QString AbstractPrintableDocument::asZplDoc(TapeType tapeType, const QSize &labelSize) const
{
    Q_UNUSED(tapeType)
    Q_UNUSED(labelSize)
    return {};
}

} // namespace Printing
