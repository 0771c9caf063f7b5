#include "services/printing/AbstractPrintableDocument.h"
#include "services/printing/HtmlTable.h"
#include "services/printing/Image.h"
#include "services/printing/Line.h"
#include "services/printing/PosLine.h"
#include "services/printing/PosPicture.h"
#include "services/printing/PosText.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"
#include "support/PrintElementFixtures.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextDocument>

using PrintElementFixtures::ElementsDocument;

// The renderings of a document: every element for a printer in text mode,
// each table drawn as a picture; and the whole page drawn as the documents'
// texts and pictures ask.
class TestDocumentRendering : public QObject
{
    Q_OBJECT
private:
    static constexpr int kWidth = 576;

    static QString page(const QString &ruleHeight, const QString &body)
    {
        return QStringLiteral("<html><style>  hr { height: %1; background-color: #000000; width: 100%;}  "
                              "body { font-family: Helvetica; font-size: 23px;} </style><body>%2</body></html>")
            .arg(ruleHeight, body);
    }

    // A whole-page picture of the given body, laid out as asImage lays out its page.
    static QImage pageOf(const QString &body)
    {
        QTextDocument layout;
        layout.setTextWidth(kWidth);
        layout.setHtml(page(QStringLiteral("2px"), body));
        QImage image(kWidth, int(layout.size().height() + 40), QImage::Format_RGB16);
        image.fill(Qt::white);
        QPainter painter(&image);
        layout.drawContents(&painter);
        return image;
    }

private Q_SLOTS:
    void asPosDrawsTables()
    {
        const QByteArray logo = PrintElementFixtures::dataUri(PrintElementFixtures::filled(QSize(30, 20), Qt::black));
        auto *table = new Printing::Table({{"left", "top", 50, Printing::Table::Percent},
                                           {"right", "top", 50, Printing::Table::Percent}});
        table->addRow({Printing::Table::CellSpec(QStringLiteral("Борщ")), Printing::Table::CellSpec(QStringLiteral("2 x 150.00Р"))});
        table->addRow({Printing::Table::CellSpec(QStringLiteral("ИТОГО"), true, true), Printing::Table::CellSpec(QStringLiteral("300.00Р"))});
        QTextDocument laidOut;
        laidOut.setTextWidth(kWidth);
        laidOut.setHtml(page(QStringLiteral("1px"), Printing::HtmlTable(*table).toHtml()));

        const ElementsDocument doc({new Printing::Text(QStringLiteral("Кассовый чек"), Qt::AlignCenter), new Printing::Line,
                                    new Printing::Image(logo, 300, 150, Qt::AlignRight), table});
        const QList<QSharedPointer<Printing::PosPrimitive>> pos = doc.asPos(kWidth);
        QCOMPARE(pos.size(), 4);
        QVERIFY(pos.at(0).dynamicCast<Printing::PosText>());
        QVERIFY(pos.at(1).dynamicCast<Printing::PosLine>());

        // A picture keeps its own size and alignment; width and height are not read.
        const auto picture = pos.at(2).dynamicCast<Printing::PosPicture>();
        QVERIFY(picture);
        QCOMPARE(picture->align, Printing::PosPicture::Right);
        QCOMPARE(picture->image->size(), QSize(30, 20));

        // A table: one left-aligned JPEG, the paper's width wide and its
        // laid-out height plus 15 high.
        const auto drawn = pos.at(3).dynamicCast<Printing::PosPicture>();
        QVERIFY(drawn);
        QVERIFY(drawn->data.startsWith(QStringLiteral("data:image/jpeg;base64,")));
        QCOMPARE(drawn->align, Printing::PosPicture::Left);
        QCOMPARE(drawn->image->size(), QSize(kWidth, int(laidOut.size().height() + 15)));
    }

    // Dish names and comments cannot add markup or pull a file in as a picture;
    // a picture is laid out square at its width.
    void asImageDrawsThePage_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("markup printed literally") << false;
        QTest::newRow("picture square at its width") << true;
    }
    void asImageDrawsThePage()
    {
        QFETCH(bool, picture);
        const QByteArray logo = PrintElementFixtures::dataUri(PrintElementFixtures::filled(QSize(10, 10), Qt::black));
        if (picture) {
            const ElementsDocument doc({new Printing::Image(logo, 300, 150, Qt::AlignCenter)});
            QCOMPARE(doc.asImage(kWidth, QImage::Format_RGB16),
                     pageOf(QStringLiteral("<div style='text-align:center;color: black;'><img src='%1' width='300' "
                                           "height='300'/></div>")
                                .arg(QString::fromLatin1(logo))));
        } else {
            const ElementsDocument doc({new Printing::Text(QStringLiteral("a<b>c</b><img src='x.png'>"))});
            QCOMPARE(doc.asImage(kWidth, QImage::Format_RGB16),
                     pageOf(QStringLiteral("<div style='text-align:left;font-weight:400;font-size:100%;color: black;'>"
                                           "a&lt;b&gt;c&lt;/b&gt;&lt;img src='x.png'&gt;</div>")));
        }
    }

    // A sum that outgrows its column keeps its line, and the name column gives
    // way: "1111.05Р" is never cut into "1111.05" and "Р".
    void figuresKeepTheirLine_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("58 mm") << 384;
        QTest::newRow("the demo printer's 512 dots") << 512;
        QTest::newRow("80 mm") << 576;
    }
    void figuresKeepTheirLine()
    {
        QFETCH(int, width);
        const auto bill = [width](const char *unit, const char *sum) {
            auto *table = new Printing::Table({{"left", "top", 50, Printing::Table::Percent},
                                               {"right", "top", 30, Printing::Table::Percent},
                                               {"right", "top", 20, Printing::Table::Percent}});
            table->addRow({Printing::Table::CellSpec(QStringLiteral("Банкет ")),
                           Printing::Table::CellSpec(QString::fromUtf8(unit)),
                           Printing::Table::CellSpec(QString::fromUtf8(sum))});
            return ElementsDocument({table}).asImage(width, QImage::Format_RGB16).height();
        };
        QCOMPARE(bill("1", "1111.05Р"), bill("1", "1.05Р"));
    }

    // A rule after a table and an empty text crosses the page; it once shrank
    // into a dash in the table's last cell, after the last dish's comment.
    void ruleAfterATableCrossesThePage()
    {
        auto *table = new Printing::Table({{"left", "top", 80, Printing::Table::Percent},
                                           {"right", "top", 20, Printing::Table::Percent}});
        table->addRow({Printing::Table::CellSpec(QStringLiteral("  - Без соли"))});
        const ElementsDocument doc({table, new Printing::Text(QString(), Qt::AlignCenter), new Printing::Line});
        const QImage page = doc.asImage(kWidth, QImage::Format_RGB32);
        int longest = 0;
        for (int y = 0; y < page.height(); ++y) {
            int dark = 0;
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
            longest = qMax(longest, dark);
        }
        QVERIFY2(longest > kWidth * 9 / 10, qPrintable(QString::number(longest)));
    }
};

QTEST_MAIN(TestDocumentRendering)
#include "tst_documentrendering.moc"
