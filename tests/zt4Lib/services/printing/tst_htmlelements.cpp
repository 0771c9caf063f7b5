#include "services/printing/AbstractPrintableDocument.h"
#include "services/printing/HtmlDocument.h"
#include "services/printing/HtmlImage.h"
#include "services/printing/HtmlLine.h"
#include "services/printing/HtmlTable.h"
#include "services/printing/HtmlText.h"
#include "services/printing/Image.h"
#include "services/printing/Line.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"

#include "support/PrintElementFixtures.h"

#include <QPainter>
#include <QTest>
#include <QTextDocument>

using Printing::Table;

using PrintElementFixtures::ElementsDocument;

namespace {

// The plain text a page shows once laid out.
QString shownText(const QString &html)
{
    QTextDocument layout;
    layout.setHtml(html);
    return layout.toRawText();
}

} // namespace

// The HTML fragments documents are drawn from, the table row builder, and
// the page they make.
class TestHtmlElements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void style_data()
    {
        QTest::addColumn<QString>("align");
        QTest::addColumn<QList<int>>("weightPercentPtMarginPadding");
        QTest::addColumn<QString>("css");
        QTest::newRow("nothing set") << QString() << QList<int>{0, 0, 0, 0, 0} << "color: black;";
        QTest::newRow("everything, in its order")
            << "center" << QList<int>{700, 200, 12, 3, 4}
            << "text-align:center;font-size:12pt;margin:3px;padding:4px;font-weight:700;font-size:200%;color: black;";
        QTest::newRow("weight and percent only") << QString() << QList<int>{400, 100, 0, 0, 0}
                                                 << "font-weight:400;font-size:100%;color: black;";
    }
    void style()
    {
        QFETCH(QString, align);
        QFETCH(QList<int>, weightPercentPtMarginPadding);
        QFETCH(QString, css);
        Printing::HtmlText text(QStringLiteral("A"));
        text.align = align;
        text.fontWeight = weightPercentPtMarginPadding.at(0);
        text.fontSizePercent = weightPercentPtMarginPadding.at(1);
        text.fontSizePt = weightPercentPtMarginPadding.at(2);
        text.margin = weightPercentPtMarginPadding.at(3);
        text.padding = weightPercentPtMarginPadding.at(4);
        QCOMPARE(text.style(), css);
        QCOMPARE(text.toHtml(), QStringLiteral("<div style='%1'>A</div>").arg(css));
    }

    void fragments()
    {
        // Markup in an HtmlText goes through as it is, "%1" included.
        QCOMPARE(Printing::HtmlText(QStringLiteral("<b>%1 x</b>"), QStringLiteral("p")).toHtml(),
                 QStringLiteral("<p style='color: black;'><b>%1 x</b></p>"));
        Printing::HtmlLine line;
        line.align = QStringLiteral("center");
        QCOMPARE(line.toHtml(), QStringLiteral("<hr width='100%' style='background-color: black;' >"));
        QCOMPARE(Printing::HtmlImage(QStringLiteral("data:x"), 0, 0).toHtml(),
                 QStringLiteral("<div style='color: black;'><img src='data:x'/></div>"));
        QCOMPARE(Printing::HtmlImage(QStringLiteral("data:x"), 300, 150).toHtml(),
                 QStringLiteral("<div style='color: black;'><img src='data:x' width='300' height='150'/></div>"));
        // A source that closes its quote stays inside the attribute.
        QCOMPARE(Printing::HtmlImage(QStringLiteral("x'/><b>FAKE</b><img src='y"), 0, 0).toHtml(),
                 QStringLiteral("<div style='color: black;'><img src='x&#39;/&gt;&lt;b&gt;FAKE&lt;/b&gt;&lt;img "
                                "src=&#39;y'/></div>"));

        Printing::HtmlDocument page;
        page.append(new Printing::HtmlText(QStringLiteral("A")));
        page.append(new Printing::HtmlLine);
        QCOMPARE(page.toHtml(), QStringLiteral("<div style='color: black;'>A</div><hr width='100%' style='background-color: black;' >"));
    }

    // Rows always have one cell per column; cells fall back to their column.
    void tableHtml_data()
    {
        QTest::addColumn<QList<Table::ColumnSpec>>("columns");
        QTest::addColumn<QList<Table::CellSpec>>("cells");
        QTest::addColumn<QString>("row");

        const QList<Table::ColumnSpec> percent{{QString(), QString(), 40, Table::Percent}, {QString(), QString(), 60, Table::Percent}};
        const QList<Table::ColumnSpec> three{{QStringLiteral("left"), QStringLiteral("top"), 50, Table::Percent},
                                             {QStringLiteral("right"), QString(), 120, Table::Pixels},
                                             {QString(), QString(), 0, Table::Percent}};

        QTest::newRow("widths from the columns") << percent << QList<Table::CellSpec>{"Борщ", "250.00"}
                                                 << "<td width=\"40%\" style=\"color:black;\">Борщ</td>"
                                                    "<td width=\"60%\" style=\"color:black;\">250.00</td>";
        // A right-aligned cell, a figure, keeps its line.
        QTest::newRow("one cell of three: the column defaults fill the rest")
            << three << QList<Table::CellSpec>{"a"}
            << "<td width=\"50%\" align=\"left\" valign=\"top\" style=\"color:black;\">a</td>"
               "<td width=\"120\" align=\"right\" style=\"color:black;white-space:nowrap;\"></td>"
               "<td  style=\"color:black;\"></td>";
        // Several words in a right-aligned cell still wrap between them.
        QTest::newRow("a right-aligned cell of words")
            << three << QList<Table::CellSpec>{"Борщ", "2 x 150.00Р"}
            << "<td width=\"50%\" align=\"left\" valign=\"top\" style=\"color:black;\">Борщ</td>"
               "<td width=\"120%\" align=\"right\" style=\"color:black;\">2 x 150.00Р</td>"
               "<td  style=\"color:black;\"></td>";
        QTest::newRow("five cells of three: the rest dropped")
            << three << QList<Table::CellSpec>{"1", "2", "3", "4", "5"}
            << "<td width=\"50%\" align=\"left\" valign=\"top\" style=\"color:black;\">1</td>"
               "<td width=\"120%\" align=\"right\" style=\"color:black;white-space:nowrap;\">2</td>"
               "<td  style=\"color:black;\">3</td>";
        QTest::newRow("the cell's own width, alignment and weight; text escaped")
            << percent
            << QList<Table::CellSpec>{Table::CellSpec("a<b & \"c\"", true, true, 25, QStringLiteral("center"), QStringLiteral("bottom"),
                                                      Table::Pixels),
                                      Table::CellSpec("z", false, false, 0, QString(), QString(), Table::Pixels)}
            << "<td width=\"25\" align=\"center\" valign=\"bottom\" style=\"color:black;font-weight:700;font-size:200%;\">"
               "a&lt;b &amp; &quot;c&quot;</td>"
               "<td  style=\"color:black;\">z</td>";
        QTest::newRow("no columns: an empty row") << QList<Table::ColumnSpec>{} << QList<Table::CellSpec>{"x"} << QString();
    }
    void tableHtml()
    {
        QFETCH(QList<Table::ColumnSpec>, columns);
        QFETCH(QList<Table::CellSpec>, cells);
        QFETCH(QString, row);
        Table table(columns, 1, 0, 2);
        table.addRow(cells);
        QCOMPARE(table.rows.first().size(), columns.size());
        QCOMPARE(Printing::HtmlTable(table).toHtml(),
                 QStringLiteral("<table width='100%' border='1' cellspacing='0' cellpadding='2' style='border-color: black;'>"
                                "  <tr>%1  </tr></table>")
                     .arg(row));
    }

    // A page of no elements is white, the asked width, and 40 dots below the empty body.
    void emptyPage()
    {
        const ElementsDocument empty;
        QTextDocument body;
        body.setTextWidth(384);
        body.setHtml(QStringLiteral("<html><style>  hr { height: 2px; background-color: #000000; width: 100%;}  "
                                    "body { font-family: Helvetica; font-size: 23px;} </style><body></body></html>"));
        const QImage page = empty.asImage(384, QImage::Format_RGB16);
        QCOMPARE(page.format(), QImage::Format_RGB16);
        QCOMPARE(page.width(), 384);
        QCOMPARE(page.height(), int(body.size().height() + 40));
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                QCOMPARE(page.pixelColor(x, y), QColor(Qt::white));
    }

    // Texts from outside are shown as written, never read as markup; a line
    // break shows as a space.
    void pageTextIsEscaped()
    {
        const ElementsDocument page({new Printing::Text(QStringLiteral("Стол <b>5</b> & \"бар\"\nкомментарий"), Qt::AlignLeft)});
        const QImage image = page.asImage(576, QImage::Format_RGB16);
        QCOMPARE(image.width(), 576);

        Printing::HtmlText reference(QStringLiteral("Стол &lt;b&gt;5&lt;/b&gt; &amp; &quot;бар&quot;&nbsp;комментарий"));
        reference.align = QStringLiteral("left");
        reference.fontWeight = 400;
        reference.fontSizePercent = 100;
        QCOMPARE(shownText(reference.toHtml()), QStringLiteral("Стол <b>5</b> & \"бар\"") + QChar(0xA0) + QStringLiteral("комментарий"));

        // Something dark was drawn.
        bool dark = false;
        for (int y = 0; y < image.height() && !dark; ++y)
            for (int x = 0; x < image.width() && !dark; ++x)
                dark = qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark);
    }

    // An image takes its width both ways, its height field unread.
    void pageLayout()
    {
        const QByteArray black = PrintElementFixtures::dataUri(PrintElementFixtures::filled(QSize(10, 10), Qt::black));
        const QImage square =
            ElementsDocument({new Printing::Image(black, 300, 150, Qt::AlignCenter)}).asImage(576, QImage::Format_RGB16);
        const QImage empty = ElementsDocument().asImage(576, QImage::Format_RGB16);
        // Laid out 300 high, not 150 (the image takes the empty body's one line).
        const int grown = square.height() - empty.height();
        QVERIFY2(grown > 250 && grown < 330, qPrintable(QString::number(grown)));
        QVERIFY(square.pixelColor(288, square.height() / 2 - 5).value() < 128);
    }
};

QTEST_MAIN(TestHtmlElements)
#include "tst_htmlelements.moc"
