#include "SPosPrinter.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "services/printing/devices/PrinterConnection.h"
#include "services/printing/PosLine.h"
#include "services/printing/PosPicture.h"
#include "services/printing/PosText.h"

#include <QMutexLocker>
#include <QPainter>
#include <QTextCodec>
#include <QThread>
#include <QThreadPool>

namespace Printing {

namespace {

const QByteArray kInit = QByteArray::fromHex("1b401b52001b74111b6333041b6334001d2100");
const QByteArray kFontA = QByteArray::fromHex("1b4d00");
const QByteArray kLineFeed = QByteArray::fromHex("0a");
const QByteArray kTextEnd = QByteArray::fromHex("0a0a1b69");
const QByteArray kPagePreamble = QByteArray::fromHex("1b401b3d011d50b4b41b52001b74021b6333041b6334001b321b4a091b4a00");
const QByteArray kPageEnd = QByteArray::fromHex("0a1d5601");
const QByteArray kPicturePreamble = QByteArray::fromHex("1b401b3d011d50b4b41b52001b74111b6333041b6334001b321b4a09000d1b4a00");
const QByteArray kDrawerPulse = QByteArray::fromHex("1b700019fa");
const QByteArray kCut = QByteArray::fromHex("1b69");

void logDebug(const QString &text, const char *function, int line)
{
    Logger::debugInfo(text, ZT_FILE, function, line, Logger::Debug);
}

// Sends in TCP-sized pieces with a pause after each full one, so that a
// printer with a small buffer keeps up.
void sendChunked(PrinterConnection &line, const QByteArray &bytes, int chunkDelayMs)
{
    for (qsizetype at = 0; at < bytes.size() && !line.failed(); at += SPosPrinter::tcpChunk) {
        const QByteArray chunk = bytes.mid(at, SPosPrinter::tcpChunk);
        line.write(chunk);
        if (at + SPosPrinter::tcpChunk < bytes.size()) {
            line.waitWritten(SPosPrinter::writeWaitMs);
            if (chunkDelayMs > 0)
                QThread::msleep(chunkDelayMs);
        }
    }
}

void printImagePage(PrinterConnection &line, const QImage &page, int tapeWidthDots)
{
    QImage fitted = page;
    // The raster rows must be exactly the paper wide.
    if (page.width() != tapeWidthDots && !page.isNull()) {
        fitted = QImage(tapeWidthDots, page.height(), QImage::Format_RGB16);
        fitted.fill(Qt::white);
        QPainter painter(&fitted);
        painter.drawImage(0, 0, page);
    }
    const QByteArray rows = SPosPrinter::pureImgData(fitted.convertToFormat(QImage::Format_Mono, Qt::ColorOnly));
    const int bytesPerRow = tapeWidthDots / SPosPrinter::dotsPerByte;
    const int rowsPerChunk = qMax(1, SPosPrinter::imageChunkBytes / bytesPerRow);
    const qsizetype chunkSize = qsizetype(rowsPerChunk) * bytesPerRow;

    line.write(kPagePreamble);
    for (qsizetype at = 0; at < rows.size() && !line.failed(); at += chunkSize) {
        const QByteArray chunk = rows.mid(at, chunkSize);
        line.write(SPosPrinter::cmdPrintImage(chunk, tapeWidthDots, int(chunk.size() / bytesPerRow)));
        line.waitWritten(SPosPrinter::writeWaitMs);
    }
    line.write(kPageEnd);
    line.waitWritten(SPosPrinter::writeWaitMs);
    QThread::msleep(SPosPrinter::afterPageMs);
}

QTextCodec *printerCodec()
{
    static QTextCodec *const codec = QTextCodec::codecForName("IBM 866");
    return codec;
}

} // namespace

SPosPrinter::SPosPrinter(const QJsonObject &settings, QObject *parent)
    : QueuedPrinter(settings, parent)
    , m_printType(settings.value(QStringLiteral("type_print")).toString())
    , m_address(settings.value(QStringLiteral("ip_address")).toString())
    , m_port(quint16(settings.value(QStringLiteral("ip_port")).toInt(0)))
    , m_connectTimeoutMs(quint16(settings.value(QStringLiteral("connect_timeout_ms")).toInt(0)))
    , m_chunkDelayMs(settings.value(QStringLiteral("chunks_delay_ms")).toInt(0))
    , m_tapeWidth(settings.value(QStringLiteral("tape_width")).toInt(0))
    , m_hasCashDrawer(settings.value(QStringLiteral("is_have_cashdraw")).toBool(false))
    , m_line(std::make_shared<QMutex>())
{
    // Raster rows are whole bytes: a width between multiples of 8 prints the
    // lower one; below 8 dots nothing can print and jobs fail.
    const int dots = settings.value(QStringLiteral("tape_width_pix")).toInt(0);
    m_tapeWidthDots = dots >= dotsPerByte ? dots / dotsPerByte * dotsPerByte : 0;
    m_renderPage = [](const QSharedPointer<AbstractPrintableDocument> &doc, int width) {
        return doc->asImage(width, QImage::Format_RGB16);
    };
    m_layOut = [](const QSharedPointer<AbstractPrintableDocument> &doc, int width) { return doc->asPos(width); };
}

SPosPrinter::~SPosPrinter() = default;

IPrinterDevice::Actions SPosPrinter::actions() const
{
    return m_hasCashDrawer ? Actions(CashDrawerAction) : Actions(NoAction);
}

void SPosPrinter::setRenderers(decltype(JobSettings::renderPage) renderPage, decltype(JobSettings::layOut) layOut)
{
    if (renderPage)
        m_renderPage = std::move(renderPage);
    if (layOut)
        m_layOut = std::move(layOut);
}

QFuture<SPosPrinter::PrintAnswer> SPosPrinter::startJob(const QSharedPointer<AbstractPrintableDocument> &doc,
                                                        qsizetype queued)
{
    JobSettings s;
    s.printType = m_printType;
    s.address = m_address;
    s.port = m_port;
    s.connectTimeoutMs = m_connectTimeoutMs;
    s.chunkDelayMs = m_chunkDelayMs;
    s.tapeWidthDots = m_tapeWidthDots;
    s.settleMs = m_settleMs;
    s.queued = queued;
    s.line = m_line;
    s.renderPage = m_renderPage;
    s.layOut = m_layOut;
    return PoolWork::run(QThreadPool::globalInstance(), [s, doc] { return runJob(s, doc); });
}

void SPosPrinter::onTcpError(QAbstractSocket::SocketError error)
{
    PrinterConnection::logSocketError(error);
}

SPosPrinter::PrintAnswer SPosPrinter::runJob(const JobSettings &s, const QSharedPointer<AbstractPrintableDocument> &doc)
{
    const QMutexLocker hold(s.line.get());
    const bool image = s.printType == QLatin1String("image") || (doc && doc->type() == EgaisReceipt);
    const bool text = s.printType == QLatin1String("text");
    // Nothing could go out: no document, no width for raster rows, or a mode
    // that prints nothing.
    if (!doc || s.tapeWidthDots < dotsPerByte || (!image && !text))
        return {false, doc};

    PrinterConnection line("SPosPrinter");
    if (!line.open(s.address, s.port, s.connectTimeoutMs, s.queued))
        return {false, doc};

    if (image) {
        printImagePage(line, s.renderPage(doc, s.tapeWidthDots), s.tapeWidthDots);
    } else {
        line.write(kInit);
        const QList<QSharedPointer<PosPrimitive>> elements = s.layOut(doc, s.tapeWidthDots);
        for (const QSharedPointer<PosPrimitive> &element : elements) {
            if (!element)
                continue;
            switch (element->type) {
            case PosPrimitive::TextType:
                line.write(textBytes(*static_cast<PosText *>(element.data())));
                break;
            case PosPrimitive::PictureType: {
                const QByteArray picture = pictureBytes(*static_cast<const PosPicture *>(element.data()), s.tapeWidthDots);
                sendChunked(line, picture, s.chunkDelayMs);
                if (!picture.isEmpty())
                    line.write(kInit);
                break;
            }
            case PosPrimitive::CommandType: {
                const auto *command = static_cast<const PosCommand *>(element.data());
                line.write(commandBytes(command->command, command->getParam(), s.tapeWidthDots));
                break;
            }
            case PosPrimitive::LineType:
                line.write(lineBytes(s.tapeWidthDots));
                break;
            default:
                break;
            }
        }
        line.write(kTextEnd);
    }
    return {line.close(s.settleMs), doc};
}

bool SPosPrinter::openCashDrawer()
{
    const QMutexLocker hold(m_line.get());
    PrinterConnection line("SPosPrinter");
    if (!line.open(m_address, m_port, m_connectTimeoutMs, 0))
        return false;
    line.write(kDrawerPulse);
    return line.close(0);
}

// --- Bytes ----------------------------------------------------------------

QByteArray SPosPrinter::cmdInit()
{
    return kInit;
}

QByteArray SPosPrinter::separatorBytes(int tapeWidthDots)
{
    return QByteArray(qMax(0, tapeWidthDots / 12), char(0xC4)) + char(0x13);
}

QByteArray SPosPrinter::lineBytes(int tapeWidthDots)
{
    return kFontA + QByteArray::fromHex("1b6100") + QByteArray::fromHex("1d2100") + separatorBytes(tapeWidthDots) + kLineFeed;
}

QByteArray SPosPrinter::textBytes(PosText &text)
{
    QByteArray out = kFontA;
    switch (text.textAlign()) {
    case PosText::Center:
        out += QByteArray::fromHex("1b6101");
        break;
    case PosText::Right:
        // The printer's right margin eats the last characters otherwise.
        text.setText(text.text() + QStringLiteral("  "));
        out += QByteArray::fromHex("1b6102");
        break;
    default:
        out += QByteArray::fromHex("1b6100");
    }
    out += text.style() == PosText::DoubleStrike ? QByteArray::fromHex("1b4701") : QByteArray::fromHex("1b4700");
    switch (text.fontType()) {
    case PosText::DoubleWidthHeight:
        out += QByteArray::fromHex("1d2111");
        break;
    case PosText::DoubleWidth:
        out += QByteArray::fromHex("1d2110");
        break;
    case PosText::DoubleHeight:
        out += QByteArray::fromHex("1d2101");
        break;
    default:
        out += QByteArray::fromHex("1d2100");
    }
    QTextCodec *codec = printerCodec();
    out += codec ? codec->fromUnicode(text.text()) : text.text().toLatin1();
    out += kLineFeed;
    return out;
}

QByteArray SPosPrinter::commandBytes(PosCommand::Command command, const QMap<QString, QVariant> &params, int tapeWidthDots)
{
    switch (command) {
    case PosCommand::DrawerPulse:
    case PosCommand::OpenCashDrawer:
        return kDrawerPulse;
    case PosCommand::Cut:
        return kCut;
    case PosCommand::Line:
        return kFontA + separatorBytes(tapeWidthDots);
    case PosCommand::CodePage: {
        bool ok = false;
        const int value = params.value(QStringLiteral("codePageByte")).toInt(&ok);
        return QByteArray::fromHex("1b74") + char(ok ? value : 0);
    }
    default:
        return {};
    }
}

QByteArray SPosPrinter::pictureBytes(const PosPicture &picture, int tapeWidthDots)
{
    logDebug(QStringLiteral("SPosPrinter::printPictureEl start"), "printPictureEl", __LINE__);
    const QImage source = picture.image ? *picture.image : QImage();
    QImage canvas(tapeWidthDots, source.height(), QImage::Format_RGB16);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::white);
    int x = 0;
    if (picture.align == PosPicture::Center)
        x = (tapeWidthDots - source.width()) / 2;
    else if (picture.align == PosPicture::Right)
        x = tapeWidthDots - source.width();
    {
        QPainter painter(&canvas);
        painter.drawImage(x, 0, source);
    }
    const QByteArray rows = pureImgData(canvas.convertToFormat(QImage::Format_Mono, Qt::AutoColor));
    const int bytesPerRow = tapeWidthDots / dotsPerByte;
    const qsizetype bandSize = qsizetype(pictureBandRows) * bytesPerRow;
    QByteArray out = kPicturePreamble;
    for (qsizetype at = 0; at < rows.size(); at += bandSize) {
        const QByteArray band = rows.mid(at, bandSize);
        out += cmdPrintImage(band, tapeWidthDots, int(band.size() / bytesPerRow));
    }
    return out;
}

QByteArray SPosPrinter::pureImgData(const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_Mono || image.width() <= 0 || image.height() <= 0)
        return {};
    const qsizetype rowBytes = (image.width() + 7) / 8;
    if (rowBytes > image.bytesPerLine()) {
        qWarning("Invalid QImage line padding");
        return {};
    }
    QByteArray out;
    out.reserve(rowBytes * image.height());
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    return out;
}

QByteArray SPosPrinter::cmdPrintImage(const QByteArray &rows, int widthDots, int rowCount)
{
    const int x = widthDots / dotsPerByte;
    QByteArray out = QByteArray::fromHex("1d763000");
    out += char(x % 256);
    out += char(x / 256);
    out += char(rowCount % 256);
    out += char(rowCount / 256);
    out += rows;
    return out;
}

} // namespace Printing
