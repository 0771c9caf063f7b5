#include "support/TestSupport.h"
#include "PrinterStandin.h"
#include "services/printing/devices/zpl/ZplPrinter.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using Printing::AbstractPrintableDocument;
using Printing::ZplPrinter;

namespace {

// A document with a label of its own; it remembers the size it was asked for.
class LabelDocument : public AbstractPrintableDocument
{
public:
    explicit LabelDocument(const QString &label)
        : AbstractPrintableDocument(Printing::PredCheck, nullptr)
        , m_label(label)
    {
    }
    QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
    QString asZplDoc(Printing::TapeType tapeType, const QSize &labelSize) const override
    {
        const QMutexLocker lock(&m_mutex);
        m_asked = labelSize;
        m_tapeType = tapeType;
        return m_label;
    }
    QSize asked() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_asked;
    }
    Printing::TapeType tapeType() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_tapeType;
    }

private:
    const QString m_label;
    mutable QMutex m_mutex;
    mutable QSize m_asked;
    mutable Printing::TapeType m_tapeType = Printing::ContinuousTape;
};

const QString kLabel = QStringLiteral("^XA^FO20,20^A0N,30,30^FDBeer 0.5^FS^XZ");

} // namespace

// The ZPL label printer against a printer stand-in on 127.0.0.1.
class TestZplPrinter : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PrinterStandin> m_standin;

    QJsonObject settings() const
    {
        return {{"type", "zpl"}, {"ip_address", "127.0.0.1"}, {"ip_port", int(m_standin->port())}, {"connect_timeout_ms", 2000}};
    }

    static QList<QPair<QSharedPointer<AbstractPrintableDocument>, bool>> printAll(
        ZplPrinter &printer, const QList<QSharedPointer<AbstractPrintableDocument>> &docs)
    {
        QList<QPair<QSharedPointer<AbstractPrintableDocument>, bool>> reports;
        const auto c = QObject::connect(&printer, &ZplPrinter::printingFinished, &printer,
                                        [&reports](QSharedPointer<AbstractPrintableDocument> doc, bool ok) {
                                            reports.append({doc, ok});
                                        });
        for (const auto &doc : docs)
            printer.print(doc);
        // Callers compare the reports, so a time-out shows there.
        (void)QTest::qWaitFor([&] { return reports.size() == docs.size(); }, 30000);
        QObject::disconnect(c);
        return reports;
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

    // The label goes out as it is; the document is asked for a fixed-length
    // label of the configured size (-1 by -1 when none is set).
    void label_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QSize>("size");
        QTest::newRow("no size") << QJsonObject{} << QSize(-1, -1);
        QTest::newRow("58 by 40") << QJsonObject{{"tape_width", 58}, {"tape_height", 40}} << QSize(58, 40);
        QTest::newRow("size as text") << QJsonObject{{"tape_width", "58"}, {"tape_height", 40.5}} << QSize(-1, -1);
    }
    void label()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QSize, size);
        QJsonObject s = settings();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            s.insert(it.key(), it.value());
        ZplPrinter printer(s);
        QVERIFY(printer.actions() == Printing::IPrinterDevice::Actions());
        const auto doc = QSharedPointer<LabelDocument>::create(kLabel);
        const auto reports = printAll(printer, {doc});
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.at(0).second);
        QVERIFY(QTest::qWaitFor([this] { return m_standin->finishedCount() == 1; }, 30000));
        QCOMPARE(m_standin->connections(), QList<QByteArray>{kLabel.toLocal8Bit()});
        QCOMPARE(doc->asked(), size);
        QCOMPARE(doc->tapeType(), Printing::FixedLengthTape);
    }

    // Every document without a label layout: connected, nothing sent, false.
    void emptyLabel()
    {
        ZplPrinter printer(settings());
        const auto reports = printAll(printer, {QSharedPointer<LabelDocument>::create(QString())});
        QCOMPARE(reports.size(), 1);
        QVERIFY(!reports.at(0).second);
        QVERIFY(QTest::qWaitFor([this] { return m_standin->finishedCount() == 1; }, 30000));
        QCOMPARE(m_standin->connections(), QList<QByteArray>{QByteArray()});
    }

    // Back to back: the second starts after the first has reported.
    void queue()
    {
        ZplPrinter printer(settings());
        const auto first = QSharedPointer<LabelDocument>::create("^XA^FDone^FS^XZ");
        const auto second = QSharedPointer<LabelDocument>::create("^XA^FDtwo^FS^XZ");
        int connectionsAtFirst = -1;
        connect(&printer, &ZplPrinter::printingFinished, this, [&](QSharedPointer<AbstractPrintableDocument> doc, bool) {
            if (doc == first)
                connectionsAtFirst = m_standin->connectionCount();
        });
        const auto reports = printAll(printer, {first, second});
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.at(0).first, first.staticCast<AbstractPrintableDocument>());
        QCOMPARE(reports.at(1).first, second.staticCast<AbstractPrintableDocument>());
        QVERIFY(reports.at(0).second && reports.at(1).second);
        QCOMPARE(connectionsAtFirst, 1);
        QCOMPARE(printer.getStatus(), 1);
        QVERIFY(QTest::qWaitFor([this] { return m_standin->finishedCount() == 2; }, 30000));
        QCOMPARE(m_standin->connections(), (QList<QByteArray>{"^XA^FDone^FS^XZ", "^XA^FDtwo^FS^XZ"}));
    }

    // No printer there, or no port: false, nothing sent; the printer
    // hanging up mid-label: false.
    void failures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("refused") << "refused";
        QTest::newRow("port as text") << "port as text";
        QTest::newRow("hangs up mid-label") << "hangs up";
    }
    void failures()
    {
        QFETCH(QString, how);
        QJsonObject s = settings();
        if (how == "refused")
            m_standin->refuse();
        else if (how == "port as text")
            s["ip_port"] = QString::number(m_standin->port());
        else
            m_standin->setCloseAfterBytes(5);
        ZplPrinter printer(s);
        const auto reports = printAll(printer, {QSharedPointer<LabelDocument>::create(kLabel)});
        QCOMPARE(reports.size(), 1);
        QVERIFY(!reports.at(0).second);
        QCOMPARE(printer.getStatus(), 1);
        if (how == "hangs up")
            QCOMPARE(m_standin->connections(), QList<QByteArray>{kLabel.toLocal8Bit().left(5)});
        else
            QCOMPARE(m_standin->connectionCount(), 0);
    }

    // Queued documents go with the printer, without a report.
    void destroyedWithQueue()
    {
        auto printer = std::make_unique<ZplPrinter>(settings());
        QSignalSpy finished(printer.get(), &ZplPrinter::printingFinished);
        printer->print(QSharedPointer<LabelDocument>::create(kLabel));
        printer->print(QSharedPointer<LabelDocument>::create(kLabel));
        printer.reset();
        // The sends on the pool have ended and what they handed back has landed.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(finished.size(), 0);
        QVERIFY(QTest::qWaitFor([this] { return m_standin->finishedCount() == 1; }, 30000));
        QCOMPARE(m_standin->connectionCount(), 1);
    }
};

QTEST_MAIN(TestZplPrinter)
#include "tst_zplprinter.moc"
