#include "EscPosDecoder.h"
#include "PrinterStandin.h"
#include "services/printing/Line.h"
#include "services/printing/PosCommand.h"
#include "services/printing/PosPicture.h"
#include "services/printing/Text.h"
#include "services/printing/devices/pos/SPosPrinter.h"
#include "support/Barriers.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using Printing::AbstractPrintableDocument;
using Printing::PosPrimitive;
using Printing::SPosPrinter;

namespace {

const QByteArray kInit = QByteArray::fromHex("1b401b52001b74111b6333041b6334001d2100");
const QByteArray kTextEnd = QByteArray::fromHex("0a0a1b69");
const QByteArray kPagePreamble = QByteArray::fromHex("1b401b3d011d50b4b41b52001b74021b6333041b6334001b321b4a091b4a00");
const QByteArray kPageEnd = QByteArray::fromHex("0a1d5601");
const QByteArray kPicturePreamble = QByteArray::fromHex("1b401b3d011d50b4b41b52001b74111b6333041b6334001b321b4a09000d1b4a00");
const QByteArray kPulse = QByteArray::fromHex("1b700019fa");

class Document : public AbstractPrintableDocument
{
public:
    explicit Document(const QList<Printing::Primitive *> &elements, Printing::DocType type = Printing::PredCheck)
        : AbstractPrintableDocument(type, nullptr)
    {
        for (Printing::Primitive *element : elements)
            append(element);
    }
    QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
};

QSharedPointer<AbstractPrintableDocument> document(const QList<Printing::Primitive *> &elements,
                                                   Printing::DocType type = Printing::PredCheck)
{
    return QSharedPointer<Document>::create(elements, type);
}

// The printer with its page picture or element list handed in, and a short
// wait before hanging up where the case does not need the full one.
class Printer : public SPosPrinter
{
public:
    Printer(const QJsonObject &settings, int settleMs = 150)
        : SPosPrinter(settings)
    {
        setSettleMs(settleMs);
    }
    void setPage(const QImage &page)
    {
        setRenderers([page](const QSharedPointer<AbstractPrintableDocument> &, int) { return page; }, {});
    }
    void setElements(const QList<QSharedPointer<PosPrimitive>> &elements)
    {
        setRenderers({}, [elements](const QSharedPointer<AbstractPrintableDocument> &, int) { return elements; });
    }
};

QJsonObject settings(quint16 port, const QString &mode, int dots = 512)
{
    return {{"type", "pos"},          {"type_print", mode},       {"ip_address", "127.0.0.1"},
            {"ip_port", int(port)},   {"connect_timeout_ms", 2000}, {"chunks_delay_ms", 0},
            {"tape_width", 80},       {"tape_width_pix", dots}};
}

// Rows of a page with a different dark pattern on each row, so that a lost
// or shuffled row shows.
QImage stripedPage(int width, int rows)
{
    QImage page(width, rows, QImage::Format_RGB16);
    page.fill(Qt::white);
    QPainter painter(&page);
    for (int y = 0; y < rows; ++y)
        painter.fillRect(y % width, y, 1 + y % 7, 1, Qt::black);
    return page;
}

QByteArray pngDataUri(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64();
}

QByteArray raster(int bytesPerRow, int rows)
{
    return QByteArray::fromHex("1d763000") + char(bytesPerRow % 256) + char(bytesPerRow / 256) + char(rows % 256)
           + char(rows / 256);
}

// The dark columns of one row of a decoded picture, as first and last.
QPair<int, int> darkSpan(const QImage &picture, int row)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x) {
        if (qGray(picture.pixel(x, row)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

} // namespace

// The ESC/POS network printer against a printer stand-in on 127.0.0.1: the
// bytes of both modes, its queue, the drawer pulse, and jobs that fail.
class TestSPosPrinter : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PrinterStandin> m_standin;

    // Prints and waits for the report; the bytes of the one connection it made.
    static bool printAndWait(SPosPrinter &printer, const QSharedPointer<AbstractPrintableDocument> &doc)
    {
        QSignalSpy finished(&printer, &SPosPrinter::printingFinished);
        printer.print(doc);
        if (!QTest::qWaitFor([&] { return finished.size() == 1; }, 30000))
            return false;
        const auto reported = finished.at(0).at(0).value<QSharedPointer<AbstractPrintableDocument>>();
        return reported == doc && finished.at(0).at(1).toBool();
    }

    QByteArray onlyConnection() const
    {
        if (!QTest::qWaitFor([this] { return m_standin->finishedCount() == 1; }, 30000))
            return "no finished connection";
        return m_standin->connections().value(0);
    }

private Q_SLOTS:
    void init()
    {
        m_standin = std::make_unique<PrinterStandin>();
        QVERIFY(m_standin->listen());
    }
    void cleanup()
    {
        QThreadPool::globalInstance()->waitForDone();
        m_standin.reset();
    }

    // A centred normal line and a separator line on 512 dots.
    void textModeBytes()
    {
        Printer printer(settings(m_standin->port(), "text"));
        QVERIFY(printAndWait(printer, document({new Printing::Text("abc", Qt::AlignCenter), new Printing::Line})));
        const QByteArray expected = kInit + QByteArray::fromHex("1b4d00" "1b6101" "1b4700" "1d2100") + "abc\n"
                                    + QByteArray::fromHex("1b4d00" "1b6100" "1d2100") + QByteArray(42, char(0xC4))
                                    + char(0x13) + '\n' + kTextEnd;
        QCOMPARE(onlyConnection().toHex(' '), expected.toHex(' '));
        QCOMPARE(printer.getStatus(), 1);
    }

    // One text element's line: alignment, size and code page 866.
    void textLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QByteArray>("line");

        // The right margin would eat the last characters: two spaces go first.
        QTest::newRow("right-aligned") << "Итого: 150.00" << int(Qt::AlignRight) << false << false
                                       << QByteArray::fromHex("1b4d00" "1b6102" "1b4700" "1d2100"
                                                              "88e2aea3ae3a203135302e3030" "2020" "0a");
        QTest::newRow("Cyrillic, bold and large") << "Ёж щи" << int(Qt::AlignLeft) << true << true
                                                  << QByteArray::fromHex("1b4d00" "1b6100" "1b4700" "1d2111"
                                                                         "f0a620e9a8" "0a");
        QTest::newRow("bold widens") << "x" << int(Qt::AlignLeft) << true << false
                                     << QByteArray::fromHex("1b4d00" "1b6100" "1b4700" "1d2110" "78" "0a");
        QTest::newRow("large doubles the height") << "x" << int(Qt::AlignHCenter) << false << true
                                                  << QByteArray::fromHex("1b4d00" "1b6100" "1b4700" "1d2101" "78" "0a");
    }
    void textLine()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, bold);
        QFETCH(bool, large);
        QFETCH(QByteArray, line);

        Printer printer(settings(m_standin->port(), "text"));
        QVERIFY(printAndWait(printer, document({new Printing::Text(text, Qt::Alignment(alignment), bold, large)})));
        QCOMPARE(onlyConnection().toHex(' '), (kInit + line + kTextEnd).toHex(' '));
        const EscPosJob job = decodeEscPos(m_standin->connections().value(0));
        QCOMPARE(job.lines.value(0).trimmed(), text);
        QCOMPARE(job.cuts, 1);
    }

    // Commands in the element list: the drawer pulse twice, a cut, a rule
    // without a line feed, a code table from its parameter (0 when missing).
    void textModeCommands()
    {
        using Printing::PosCommand;
        Printer printer(settings(m_standin->port(), "text"));
        printer.setElements({QSharedPointer<PosCommand>::create(PosCommand::DrawerPulse),
                             QSharedPointer<PosCommand>::create(PosCommand::OpenCashDrawer),
                             QSharedPointer<PosCommand>::create(PosCommand::Cut),
                             QSharedPointer<PosCommand>::create(PosCommand::Line),
                             QSharedPointer<PosCommand>::create(PosCommand::CodePage, QMap<QString, QVariant>{{"codePageByte", 17}}),
                             QSharedPointer<PosCommand>::create(PosCommand::CodePage),
                             QSharedPointer<PosCommand>::create(PosCommand::None),
                             QSharedPointer<PosCommand>::create(PosCommand::Command(9))});
        QVERIFY(printAndWait(printer, document({})));
        const QByteArray expected = kInit + kPulse + kPulse + QByteArray::fromHex("1b69" "1b4d00") + QByteArray(42, char(0xC4))
                                    + char(0x13) + QByteArray::fromHex("1b7411" "1b7400") + kTextEnd;
        QCOMPARE(onlyConnection().toHex(' '), expected.toHex(' '));
    }

    // 60 rows on 512 dots: chunks of 25 rows of 64 bytes, the last of 10.
    void imagePage()
    {
        Printer printer(settings(m_standin->port(), "image"));
        const QImage page = stripedPage(512, 60);
        printer.setPage(page);
        QVERIFY(printAndWait(printer, document({})));

        const QByteArray bytes = onlyConnection();
        const QByteArray rows = SPosPrinter::pureImgData(page.convertToFormat(QImage::Format_Mono, Qt::ColorOnly));
        QCOMPARE(rows.size(), 60 * 64);
        const QByteArray expected = kPagePreamble + raster(64, 25) + rows.mid(0, 1600) + raster(64, 25)
                                    + rows.mid(1600, 1600) + raster(64, 10) + rows.mid(3200) + kPageEnd;
        QCOMPARE(bytes.size(), expected.size());
        QVERIFY(bytes == expected);

        const EscPosJob job = decodeEscPos(bytes);
        QCOMPARE(job.pictures.size(), 1);
        QCOMPARE(job.pictures.at(0).size(), QSize(512, 60));
        for (int y = 0; y < 60; ++y)
            QCOMPARE(darkSpan(job.pictures.at(0), y), qMakePair(y, y + y % 7));
        QCOMPARE(job.cuts, 1);
    }

    // A document's own picture of itself, drawn on a pool thread, goes out
    // as the page.
    void documentPage()
    {
        SPosPrinter printer(settings(m_standin->port(), "image"));
        QVERIFY(printAndWait(printer, document({new Printing::Text("ТЕСТ", Qt::AlignCenter, true, true), new Printing::Line})));
        const EscPosJob job = decodeEscPos(onlyConnection());
        QCOMPARE(job.pictures.size(), 1);
        QCOMPARE(job.pictures.at(0).width(), 512);
        QVERIFY(job.pictures.at(0).height() > 0);
        int dark = 0;
        for (int y = 0; y < job.pictures.at(0).height(); ++y)
            dark += darkSpan(job.pictures.at(0), y).first >= 0 ? 1 : 0;
        QVERIFY(dark > 0);
        QCOMPARE(job.cuts, 1);
    }

    // A page without rows still feeds and cuts; an EGAIS receipt prints as a
    // page whatever the mode.
    void imagePageEdges_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("docType");
        QTest::addColumn<int>("rows");
        QTest::newRow("no rows") << "image" << int(Printing::PredCheck) << 0;
        QTest::newRow("EGAIS in text mode") << "text" << int(Printing::EgaisReceipt) << 3;
    }
    void imagePageEdges()
    {
        QFETCH(QString, mode);
        QFETCH(int, docType);
        QFETCH(int, rows);
        Printer printer(settings(m_standin->port(), mode));
        printer.setPage(rows > 0 ? stripedPage(512, rows) : QImage());
        QVERIFY(printAndWait(printer, document({new Printing::Text("abc")}, Printing::DocType(docType))));
        const QByteArray bytes = onlyConnection();
        QVERIFY(bytes.startsWith(kPagePreamble));
        QVERIFY(bytes.endsWith(kPageEnd));
        QCOMPARE(bytes.size(), kPagePreamble.size() + kPageEnd.size() + (rows > 0 ? 8 + rows * 64 : 0));
    }

    // A picture 200 dots wide and 30 rows high, centred on 512 dots: drawn at
    // x = 156 and sent as bands of 24 and 6 rows, then the text settings again.
    void centredPicture()
    {
        QImage picture(200, 30, QImage::Format_RGB32);
        picture.fill(Qt::black);
        Printer printer(settings(m_standin->port(), "text"));
        printer.setElements({QSharedPointer<Printing::PosPicture>::create(pngDataUri(picture), Printing::PosPicture::Center),
                             QSharedPointer<Printing::PosPicture>::create(QByteArray("no picture"), Printing::PosPicture::Left)});
        QVERIFY(printAndWait(printer, document({})));

        const QByteArray bytes = onlyConnection();
        const qsizetype band1 = kInit.size() + kPicturePreamble.size();
        const qsizetype band2 = band1 + 8 + 24 * 64;
        QVERIFY(bytes.startsWith(kInit + kPicturePreamble));
        QCOMPARE(bytes.mid(band1, 8).toHex(' '), raster(64, 24).toHex(' '));
        QCOMPARE(bytes.mid(band2, 8).toHex(' '), raster(64, 6).toHex(' '));
        // The picture without an image sends nothing, not even the text settings.
        QCOMPARE(bytes.mid(band2 + 8 + 6 * 64).toHex(' '), (kInit + kTextEnd).toHex(' '));

        const EscPosJob job = decodeEscPos(bytes);
        QCOMPARE(job.pictures.size(), 1);
        QCOMPARE(job.pictures.at(0).size(), QSize(512, 30));
        for (int y : {0, 23, 24, 29})
            QCOMPARE(darkSpan(job.pictures.at(0), y), qMakePair(156, 355));
    }

    // A width between multiples of 8 prints the lower one; below 8 nothing
    // can print and the job fails without connecting.
    void tapeWidth_data()
    {
        QTest::addColumn<int>("dots");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("bytesPerRow");
        QTest::newRow("517 prints as 512") << 517 << true << 64;
        QTest::newRow("8") << 8 << true << 1;
        QTest::newRow("7") << 7 << false << 0;
        QTest::newRow("0") << 0 << false << 0;
        QTest::newRow("negative") << -16 << false << 0;
    }
    void tapeWidth()
    {
        QFETCH(int, dots);
        QFETCH(bool, ok);
        QFETCH(int, bytesPerRow);
        Printer printer(settings(m_standin->port(), "image", dots));
        printer.setPage(stripedPage(qMax(dots, 1), 2));
        QCOMPARE(printAndWait(printer, document({})), ok);
        if (!ok) {
            QCOMPARE(m_standin->connectionCount(), 0);
            return;
        }
        QCOMPARE(onlyConnection().mid(kPagePreamble.size(), 8).toHex(' '), raster(bytesPerRow, 2).toHex(' '));
    }

    // Only "image" and "text" print; any other mode reports false.
    void unknownMode()
    {
        Printer printer(settings(m_standin->port(), "pdf"));
        QVERIFY(!printAndWait(printer, document({new Printing::Text("abc")})));
        QCOMPARE(m_standin->connectionCount(), 0);
        QCOMPARE(printer.getStatus(), 1);
    }

    void drawerPulse()
    {
        QJsonObject s = settings(m_standin->port(), "image");
        s["is_have_cashdraw"] = true;
        SPosPrinter printer(s);
        QCOMPARE(printer.actions(), Printing::IPrinterDevice::Actions(Printing::IPrinterDevice::CashDrawerAction));
        QVERIFY(printer.isShared());
        const QFuture<bool> pulse = QtConcurrent::run([&printer] { return printer.openCashDrawer(); });
        QVERIFY(QTest::qWaitFor([&] { return pulse.isFinished(); }, 30000));
        QVERIFY(pulse.result());
        QCOMPARE(onlyConnection().toHex(' '), kPulse.toHex(' '));

        m_standin->refuse();
        QVERIFY(!printer.openCashDrawer());
        QCOMPARE(SPosPrinter(settings(m_standin->port(), "image")).actions(), Printing::IPrinterDevice::Actions());
    }

    // Two documents at once: the second waits until the first has reported.
    // A printer that does not answer fails the first after the connect
    // time-out, and the queue goes on to the second.
    void unreachableThenQueue()
    {
        QVERIFY(m_standin->stall());
        QJsonObject s = settings(m_standin->port(), "text");
        s["connect_timeout_ms"] = 400;
        Printer printer(s);
        const auto first = document({new Printing::Text("first")});
        const auto second = document({new Printing::Text("second")});

        // The connect's own wait, never shorter than its time-out: the first report comes no sooner.
        TestSupport::ReferenceTimer connectTimeout(400 - 1);
        QList<QPair<QString, bool>> reports;
        int connectionsAtFirstReport = -1;
        connect(&printer, &SPosPrinter::printingFinished, this,
                [&](QSharedPointer<AbstractPrintableDocument> doc, bool ok) {
                    reports.append({doc == first ? "first" : doc == second ? "second" : "other", ok});
                    if (reports.size() == 1) {
                        connectTimeout.mark();
                        connectionsAtFirstReport = m_standin->connectionCount();
                        QVERIFY(m_standin->resume());
                    }
                });
        printer.print(first);
        printer.print(second);
        QCOMPARE(printer.getStatus(), 2);
        QVERIFY(QTest::qWaitFor([&] { return reports.size() == 2; }, 30000));
        QVERIFY(connectTimeout.firedBeforeMark());
        QCOMPARE(reports, (QList<QPair<QString, bool>>{{"first", false}, {"second", true}}));
        QCOMPARE(connectionsAtFirstReport, 0);
        QCOMPARE(printer.getStatus(), 1);
        QVERIFY(decodeEscPos(onlyConnection()).lines.contains("second"));
    }

    void refused()
    {
        m_standin->refuse();
        Printer printer(settings(m_standin->port(), "text"));
        QVERIFY(!printAndWait(printer, document({new Printing::Text("abc")})));
        QCOMPARE(printer.getStatus(), 1);
    }

    // A printer slow to take the bytes still gets all of them.
    void slowPrinter()
    {
        m_standin->setReadDelayMs(400);
        Printer printer(settings(m_standin->port(), "image"));
        printer.setPage(stripedPage(512, 60));
        QVERIFY(printAndWait(printer, document({})));
        QCOMPARE(onlyConnection().size(), kPagePreamble.size() + 3 * 8 + 60 * 64 + kPageEnd.size());
    }

    // The printer hangs up before the job has all gone out: not printed.
    void peerClosesMidStream_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("after");
        QTest::newRow("image page") << "image" << 2000;
        QTest::newRow("text") << "text" << 30;
    }
    void peerClosesMidStream()
    {
        QFETCH(QString, mode);
        QFETCH(int, after);
        m_standin->setCloseAfterBytes(after);
        Printer printer(settings(m_standin->port(), mode), 1000);
        printer.setPage(stripedPage(512, 200));
        QVERIFY(!printAndWait(printer, document({new Printing::Text("abc"), new Printing::Line, new Printing::Text("def")})));
        QCOMPARE(m_standin->connections().value(0).size(), after);
    }
};

QTEST_MAIN(TestSPosPrinter)
#include "tst_sposprinter.moc"
