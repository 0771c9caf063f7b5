#include "services/kkt/atol/ImageLine.h"
#include "services/kkt/atol/Table.h"
#include "services/kkt/atol/TaskBuilder.h"
#include "services/kkt/atol/TextBlock.h"
#include "services/kkt/atol/TextLine.h"
#include "services/kkt/base/PrintTask.h"
#include "services/printing/Image.h"
#include "services/printing/Line.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"

#include "support/PrintElementFixtures.h"

#include <QTest>

using PrintElementFixtures::ElementsDocument;
using PrintElementFixtures::filled;

namespace {

class OtherPrimitive : public Printing::Primitive
{
public:
    OtherPrimitive()
        : Primitive(7)
    {
    }
};

QByteArray pixelsOf(const QJsonObject &item)
{
    return QByteArray::fromBase64(item.value("pixels").toString().toLatin1());
}

QJsonObject blankLine()
{
    return QJsonObject{{"type", "text"}, {"text", QString(64, ' ')}, {"wrap", "none"}, {"doubleWidth", false}, {"doubleHeight", false}};
}

} // namespace

// The print items a register receives for document elements.
class TestAtolElements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Where a text lands on a fixed-width line; it never grows the line.
    void linePlacement_data()
    {
        QTest::addColumn<bool>("doubleWidth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("aligment");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("kept");

        QTest::newRow("left") << false << "ИТОГО" << int(Atol::TextLine::Left) << 0 << "ИТОГО";
        QTest::newRow("right, 4 characters") << false << "1234" << int(Atol::TextLine::Right) << 60 << "1234";
        QTest::newRow("centre, 4 characters") << false << "abcd" << int(Atol::TextLine::Center) << 30 << "abcd";
        QTest::newRow("centre, 5 characters") << false << "abcde" << int(Atol::TextLine::Center) << 30 << "abcde";
        QTest::newRow("double width is 32 wide") << true << "ab" << int(Atol::TextLine::Right) << 30 << "ab";
        const QString seventy = QString::fromLatin1("0123456789").repeated(7);
        QTest::newRow("too long on the right keeps its end") << false << seventy << int(Atol::TextLine::Right) << 0 << seventy.right(64);
        QTest::newRow("too long on the left keeps its start") << false << seventy << int(Atol::TextLine::Left) << 0 << seventy.left(64);
        QTest::newRow("too long centred keeps its middle") << false << seventy << int(Atol::TextLine::Center) << 0 << seventy.mid(3, 64);
    }
    void linePlacement()
    {
        QFETCH(bool, doubleWidth);
        QFETCH(QString, text);
        QFETCH(int, aligment);
        QFETCH(int, start);
        QFETCH(QString, kept);
        Atol::TextLine line(doubleWidth, false);
        line.insert(text, Atol::TextLine::Aligment(aligment));
        const int width = doubleWidth ? 32 : 64;
        QCOMPARE(line.text().size(), width);
        QString expected(width, QLatin1Char(' '));
        expected.replace(start, kept.size(), kept);
        QCOMPARE(line.text(), expected);
    }

    void lineItems()
    {
        Atol::TextLine line(false, true);
        line.insert(0, QStringLiteral("Кол-во")).insert(2, Atol::TextLine::Right).insert(1.5, Atol::TextLine::Center);
        QCOMPARE(line.text(), QStringLiteral("Кол-во") + QString(25, ' ') + QStringLiteral("1.5") + QString(29, ' ') + QStringLiteral("2"));
        QCOMPARE(line.toJSON(), (QJsonObject{{"type", "text"}, {"text", line.text()}, {"wrap", "none"}, {"doubleWidth", false},
                                             {"doubleHeight", true}}));
        QCOMPARE(Atol::TextLine(true, false).fill('_').text(), QString(32, '_'));
        QCOMPARE(Atol::TextLine(false, false).insert(-2, QStringLiteral("abc")).text().left(2), QStringLiteral("c "));

        Atol::TextBlock block;
        block.insert(QStringLiteral("a")).insert(4, QStringLiteral("b")).insert(1, QStringLiteral("X")).insert(7).insert(0.25).fill('-', 3);
        QCOMPARE(block.text(), QStringLiteral("aX   b70.25---"));
        QCOMPARE(block.aligment(Qt::AlignRight).wrap(Atol::TextBlock::Chars).font(2).toJSON(),
                 (QJsonObject{{"type", "text"}, {"text", block.text()}, {"font", 2}, {"wrap", "chars"}, {"alignment", "right"},
                              {"doubleWidth", false}, {"doubleHeight", false}}));
    }

    // A document text: right, large, not bold; alignments outside the three have no name.
    void textItems_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("name");
        QTest::newRow("left") << int(Qt::AlignLeft) << "left";
        QTest::newRow("right") << int(Qt::AlignRight) << "right";
        QTest::newRow("centre") << int(Qt::AlignCenter) << "center";
        QTest::newRow("horizontal centre alone") << int(Qt::AlignHCenter) << "";
        QTest::newRow("right and top") << int(Qt::AlignRight | Qt::AlignTop) << "";
    }
    void textItems()
    {
        QFETCH(int, alignment);
        QFETCH(QString, name);
        ElementsDocument document({new Printing::Text(QStringLiteral("Спасибо"), Qt::Alignment(alignment), false, true)});
        const QJsonArray items = Atol::TaskBuilder().buildPrimitivies(document.primitives(), 576);
        QCOMPARE(items, (QJsonArray{QJsonObject{{"type", "text"}, {"text", "Спасибо"}, {"font", 0}, {"wrap", "words"}, {"alignment", name},
                                               {"doubleWidth", false}, {"doubleHeight", true}}}));
    }

    // One byte per pixel: dark when 11R + 16G + 5B is at most 4095.
    void darkPixels_data()
    {
        QTest::addColumn<QList<QColor>>("colours");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("black white red blue")
            << QList<QColor>{Qt::black, Qt::white, QColor(255, 0, 0), QColor(0, 0, 255)} << QByteArray::fromHex("FF00FFFF");
        QTest::newRow("green dark, mid grey light")
            << QList<QColor>{QColor(0, 255, 0), QColor(128, 128, 128), QColor(127, 128, 128), QColor(255, 255, 0)}
            << QByteArray::fromHex("FF00FF00");
    }
    void darkPixels()
    {
        QFETCH(QList<QColor>, colours);
        QFETCH(QByteArray, bytes);
        QImage image(2, 2, QImage::Format_ARGB32);
        for (int i = 0; i < 4; ++i) {
            QColor colour = colours.at(i);
            colour.setAlpha(i * 60); // alpha plays no part
            image.setPixelColor(i % 2, i / 2, colour);
        }
        const QJsonObject item = Atol::ImageLine(image, 576).toJSON();
        QCOMPARE(pixelsOf(item), bytes);
        QCOMPARE(item.value("width").toInt(), 2);
        QCOMPARE(item.value("scale").toInt(), 100);
        QCOMPARE(item.value("type").toString(), QStringLiteral("pixels"));
    }

    // Pictures shrink to the element's width, never grow; bad data prints a blank line.
    void imageScaling_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("elementWidth");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("1000 wide into 576") << PrintElementFixtures::dataUri(filled(QSize(1000, 500), Qt::black)) << 576 << QSize(576, 288);
        QTest::newRow("300 wide stays") << PrintElementFixtures::dataUri(filled(QSize(300, 40), Qt::black)) << 576 << QSize(300, 40);
        QTest::newRow("jpeg read too") << PrintElementFixtures::dataUri(filled(QSize(8, 4), Qt::white), "JPEG") << 576 << QSize(8, 4);
        QTest::newRow("no comma") << QByteArray("iVBORw0KGgo") << 576 << QSize();
        QTest::newRow("not a picture") << QByteArray("data:image/png;base64,AAAA") << 576 << QSize();
    }
    void imageScaling()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, elementWidth);
        QFETCH(QSize, sent);
        ElementsDocument document({new Printing::Image(data, elementWidth, 0, Qt::AlignCenter)});
        // The register's own width reaches tables only.
        const QJsonArray items = Atol::TaskBuilder().buildPrimitivies(document.primitives(), 200);
        QCOMPARE(items.size(), 1);
        const QJsonObject item = items.first().toObject();
        if (!sent.isValid()) {
            QCOMPARE(item, blankLine());
            return;
        }
        QCOMPARE(item.value("width").toInt(), sent.width());
        QCOMPARE(pixelsOf(item).size(), sent.width() * sent.height());
        QCOMPARE(item.value("alignment").toString(), QStringLiteral("center"));
    }

    // A table travels as its picture, drawn at the register's width.
    void tableItem()
    {
        auto *table = new Printing::Table({{QStringLiteral("left"), QString(), 70, Printing::Table::Percent},
                                           {QStringLiteral("right"), QString(), 30, Printing::Table::Percent}});
        table->addRow({"Борщ", "250.00"});
        table->addRow({"Хлеб", "20.00"});
        ElementsDocument document({table});
        const QJsonArray items = Atol::TaskBuilder().buildPrimitivies(document.primitives(), 384);
        QCOMPARE(items.size(), 1);
        const QJsonObject item = items.first().toObject();
        QCOMPARE(item.value("type").toString(), QStringLiteral("pixels"));
        QCOMPARE(item.value("width").toInt(), 384);
        QCOMPARE(item.value("alignment").toString(), QStringLiteral("left"));
        const QByteArray pixels = pixelsOf(item);
        QCOMPARE(pixels.size() % 384, 0);
        QVERIFY(pixels.size() / 384 > 20);
        QVERIFY(pixels.contains(char(0xFF)));
        QVERIFY(pixels.contains(char(0x00)));
        // Two rows are taller than one.
        auto *single = new Printing::Table({{QString(), QString(), 100, Printing::Table::Percent}});
        single->addRow({"Борщ"});
        ElementsDocument one({single});
        QVERIFY(pixelsOf(Atol::TaskBuilder().buildPrimitivies(one.primitives(), 384).first().toObject()).size() < pixels.size());
    }

    // Mode 0 sends the page as one picture; any other mode one item per known element.
    void printTask()
    {
        auto document = QSharedPointer<Printing::AbstractPrintableDocument>(new ElementsDocument(
            {new Printing::Text(QStringLiteral("Тест")), new Printing::Line, new OtherPrimitive,
             new Printing::Image(QByteArray("broken"), 100, 100, Qt::AlignLeft)}));
        const Atol::TaskBuilder builder;

        const QJsonObject asImage = builder.fromITask(QSharedPointer<Kkt::ITask>(new Kkt::PrintTask(document, 384, 0)), 576);
        QCOMPARE(asImage.value("type").toString(), QStringLiteral("nonFiscal"));
        QCOMPARE(asImage.value("ignoreNonFiscalPrintErrors"), QJsonValue(false));
        QCOMPARE(asImage.value("printFooter"), QJsonValue(false));
        const QJsonArray single = asImage.value("items").toArray();
        QCOMPARE(single.size(), 1);
        QCOMPARE(single.first().toObject().value("type").toString(), QStringLiteral("pixels"));
        QCOMPARE(single.first().toObject().value("width").toInt(), 384);
        QCOMPARE(pixelsOf(single.first().toObject()).size(), 384 * document->asImage(384, QImage::Format_RGB16).height());

        const QJsonArray items =
            builder.fromITask(QSharedPointer<Kkt::ITask>(new Kkt::PrintTask(document, 384, 1)), 576).value("items").toArray();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toObject().value("text").toString(), QStringLiteral("Тест"));
        QCOMPARE(items.at(1).toObject().value("text").toString(), QString(64, '_'));
        QCOMPARE(items.at(2).toObject(), blankLine());

        const auto empty = QSharedPointer<Printing::AbstractPrintableDocument>(new ElementsDocument());
        QCOMPARE(builder.fromITask(QSharedPointer<Kkt::ITask>(new Kkt::PrintTask(empty, 384, 1)), 576).value("items").toArray(),
                 QJsonArray());
    }
};

QTEST_MAIN(TestAtolElements)
#include "tst_atolelements.moc"
