#include "services/printing/devices/system/SystemPrinter.h"

#include <QFile>
#include <QMutex>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using Printing::AbstractPrintableDocument;
using Printing::SystemPrinter;
using Printing::SystemPrintTarget;

namespace {

class Document : public AbstractPrintableDocument
{
public:
    Document()
        : AbstractPrintableDocument(Printing::PredCheck, nullptr)
    {
    }
    QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
};

// Pages printed on a fake printer, kept once painting has ended.
struct PrintedPages
{
    QMutex mutex;
    QList<QImage> pages;
};

class PageImage : public QImage
{
public:
    PageImage(const QSize &size, std::shared_ptr<PrintedPages> sink)
        : QImage(size, QImage::Format_RGB32)
        , m_sink(std::move(sink))
    {
        fill(Qt::white);
    }
    ~PageImage() override
    {
        const QMutexLocker lock(&m_sink->mutex);
        m_sink->pages.append(QImage(*this));
    }

private:
    std::shared_ptr<PrintedPages> m_sink;
};

// Installed printers that print on images of one page size, or into a PDF
// file; a page size of 0 by 0 gives a device that cannot be painted on.
class FakeTarget : public SystemPrintTarget
{
public:
    QStringList names;
    QSize pageSize{600, 800};
    QString pdfPath;
    std::shared_ptr<PrintedPages> printed = std::make_shared<PrintedPages>();

    QStringList printerNames() const override { return names; }
    std::unique_ptr<QPaintDevice> open(const QString &name) const override
    {
        if (!names.contains(name))
            return nullptr;
        if (!pdfPath.isEmpty())
            return std::make_unique<QPdfWriter>(pdfPath);
        if (pageSize.isEmpty())
            return std::make_unique<QImage>();
        return std::make_unique<PageImage>(pageSize, printed);
    }
};

class Printer : public SystemPrinter
{
public:
    Printer(const QString &name, const std::shared_ptr<FakeTarget> &target, const QSize &picture)
        : SystemPrinter(QJsonObject{{"type", "system"}, {"printer_name", name}})
    {
        if (target)
            setTarget(target);
        setRenderer([picture](const QSharedPointer<AbstractPrintableDocument> &, int width) {
            QImage image(picture.isValid() ? picture : QSize(width, 10), QImage::Format_RGB16);
            image.fill(Qt::black);
            return image;
        });
    }
};

QList<bool> printAll(SystemPrinter &printer, const QList<QSharedPointer<AbstractPrintableDocument>> &docs,
                     QList<QSharedPointer<AbstractPrintableDocument>> *order = nullptr)
{
    QList<bool> oks;
    const auto c = QObject::connect(&printer, &SystemPrinter::printingFinished, &printer,
                                    [&](QSharedPointer<AbstractPrintableDocument> doc, bool ok) {
                                        oks.append(ok);
                                        if (order)
                                            order->append(doc);
                                    });
    for (const auto &doc : docs)
        printer.print(doc);
    // Callers compare the answers, so a time-out shows there.
    (void)QTest::qWaitFor([&] { return oks.size() == docs.size(); }, 30000);
    QObject::disconnect(c);
    return oks;
}

// The painted area of a page: the bounding box of its dark pixels.
QRect darkArea(const QImage &page)
{
    QRect area;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

// The system printer behind its seam: one page scaled to fit, the printer
// chosen by its exact name, and failures of the name and of painting.
class TestSystemPrinter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    // The picture grows or shrinks until its width or its height fills the
    // page, whichever comes first, and stands at the top left.
    void scaling_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QRect>("painted");

        QTest::newRow("short receipt fills the width") << QSize(512, 300) << QSize(600, 800) << QRect(0, 0, 600, 351);
        QTest::newRow("long receipt fills the height") << QSize(512, 2000) << QSize(600, 800) << QRect(0, 0, 204, 800);
        QTest::newRow("same proportions") << QSize(512, 1024) << QSize(300, 600) << QRect(0, 0, 300, 600);
    }
    void scaling()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, page);
        QFETCH(QRect, painted);

        auto target = std::make_shared<FakeTarget>();
        target->names = {"Office", "Kitchen A4"};
        target->pageSize = page;
        Printer printer("Kitchen A4", target, picture);
        QCOMPARE(printAll(printer, {QSharedPointer<Document>::create()}), QList<bool>{true});
        QCOMPARE(target->printed->pages.size(), 1);
        const QRect dark = darkArea(target->printed->pages.at(0));
        // Edge pixels may fall either way when the picture is scaled.
        QVERIFY2(qAbs(dark.left() - painted.left()) <= 1 && qAbs(dark.top() - painted.top()) <= 1
                     && qAbs(dark.right() - painted.right()) <= 1 && qAbs(dark.bottom() - painted.bottom()) <= 1,
                 qPrintable(QStringLiteral("painted %1,%2 %3x%4").arg(dark.x()).arg(dark.y()).arg(dark.width()).arg(dark.height())));
    }

    // The same page into a PDF: one page, painted.
    void pdf()
    {
        QTemporaryDir dir;
        auto target = std::make_shared<FakeTarget>();
        target->names = {"PDF"};
        target->pdfPath = dir.filePath("page.pdf");
        Printer printer("PDF", target, QSize(512, 3000));
        QCOMPARE(printAll(printer, {QSharedPointer<Document>::create()}), QList<bool>{true});
        QFile file(target->pdfPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.contains("/Count 1"));
    }

    // Not installed, named in another letter case, or a device that cannot
    // be painted on: false, and nothing printed.
    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("page");
        QTest::newRow("not installed") << "Bar" << QSize(600, 800);
        QTest::newRow("letter case") << "kitchen" << QSize(600, 800);
        QTest::newRow("empty name") << "" << QSize(600, 800);
        QTest::newRow("painting cannot begin") << "Kitchen" << QSize(0, 0);
    }
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(QSize, page);
        auto target = std::make_shared<FakeTarget>();
        target->names = {"Kitchen"};
        target->pageSize = page;
        Printer printer(name, target, QSize(512, 100));
        if (page.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^QPainter::begin"));
        QCOMPARE(printAll(printer, {QSharedPointer<Document>::create()}), QList<bool>{false});
        QVERIFY(target->printed->pages.isEmpty());
        QCOMPARE(printer.getStatus(), 1);
    }

    // Through Qt Print Support: a name no installed printer has fails for real.
    void unknownSystemPrinter()
    {
        Printer printer("zt4 no such printer", nullptr, QSize(512, 100));
        QVERIFY(!Printing::SystemPrintTarget().printerNames().contains("zt4 no such printer"));
        QCOMPARE(printAll(printer, {QSharedPointer<Document>::create()}), QList<bool>{false});
        QVERIFY(printer.actions() == Printing::IPrinterDevice::Actions());
        QVERIFY(!printer.isShared());
    }

    // Three at once: one job at a time, reports in document order, idle after.
    void queue()
    {
        auto target = std::make_shared<FakeTarget>();
        target->names = {"Kitchen"};
        Printer printer("Kitchen", target, QSize(512, 100));
        const QList<QSharedPointer<AbstractPrintableDocument>> docs{
            QSharedPointer<Document>::create(), QSharedPointer<Document>::create(), QSharedPointer<Document>::create()};
        QList<QSharedPointer<AbstractPrintableDocument>> order;
        QCOMPARE(printAll(printer, docs, &order), (QList<bool>{true, true, true}));
        QCOMPARE(order, docs);
        QCOMPARE(target->printed->pages.size(), 3);
        QCOMPARE(printer.getStatus(), 1);
    }
};

QTEST_MAIN(TestSystemPrinter)
#include "tst_systemprinter.moc"
