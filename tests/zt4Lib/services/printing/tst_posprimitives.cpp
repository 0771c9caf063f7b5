#include "services/printing/AbstractPrintableDocument.h"
#include "services/printing/Image.h"
#include "services/printing/Line.h"
#include "services/printing/PosCommand.h"
#include "services/printing/PosLine.h"
#include "services/printing/PosPicture.h"
#include "services/printing/PosText.h"
#include "services/printing/Text.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

QByteArray pngDataUri(const QSize &size, bool lineBreak = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray base64 = png.toBase64();
    if (lineBreak)
        base64.insert(base64.size() / 2, "\r\n");
    return "data:image/png;base64," + base64;
}

// A document of given elements; a kind outside the printable ones stands for
// elements the ESC/POS layout skips.
class ElementsDocument : public Printing::AbstractPrintableDocument
{
public:
    explicit ElementsDocument(const QList<Printing::Primitive *> &elements)
        : AbstractPrintableDocument(Printing::PredCheck, nullptr)
    {
        for (Printing::Primitive *element : elements)
            append(element);
    }
    QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
};

class OtherElement : public Printing::Primitive
{
public:
    OtherElement()
        : Primitive(42)
    {
    }
};

} // namespace

// The ESC/POS element list: what a document's elements become for a printer
// in text mode.
class TestPosPrimitives : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textFromElement_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("fontType");

        QTest::newRow("left") << int(Qt::AlignLeft) << false << false << int(Printing::PosText::Left)
                              << int(Printing::PosText::Normal);
        QTest::newRow("right, bold") << int(Qt::AlignRight) << true << false << int(Printing::PosText::Right)
                                     << int(Printing::PosText::DoubleWidth);
        QTest::newRow("centre, large") << int(Qt::AlignCenter) << false << true << int(Printing::PosText::Center)
                                       << int(Printing::PosText::DoubleHeight);
        QTest::newRow("centre, bold and large") << int(Qt::AlignCenter) << true << true << int(Printing::PosText::Center)
                                                << int(Printing::PosText::DoubleWidthHeight);
        // Only the horizontal and vertical centre together centre.
        QTest::newRow("horizontal centre alone") << int(Qt::AlignHCenter) << false << false << int(Printing::PosText::Left)
                                                 << int(Printing::PosText::Normal);
        QTest::newRow("right and vertical centre") << int(Qt::AlignRight | Qt::AlignVCenter) << false << false
                                                   << int(Printing::PosText::Left) << int(Printing::PosText::Normal);
    }
    void textFromElement()
    {
        QFETCH(int, alignment);
        QFETCH(bool, bold);
        QFETCH(bool, large);
        QFETCH(int, align);
        QFETCH(int, fontType);

        const Printing::Text element(QStringLiteral("Итого"), Qt::Alignment(alignment), bold, large);
        const Printing::PosText text(element);
        QCOMPARE(text.type, int(Printing::PosPrimitive::TextType));
        QCOMPARE(text.text(), QStringLiteral("Итого"));
        QCOMPARE(int(text.textAlign()), align);
        QCOMPARE(int(text.fontType()), fontType);
        QCOMPARE(text.style(), Printing::PosText::NormalStyle);
        QCOMPARE(text.fontSize(), 1);
        QCOMPARE(text.fontBright(), 1);
        QCOMPARE(text.fontWeight(), Printing::PosText::DefaultWeight);
    }

    void pictureFromData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");

        QTest::newRow("png") << pngDataUri(QSize(40, 12)) << QSize(40, 12);
        QTest::newRow("line break inside the Base64") << pngDataUri(QSize(40, 12), true) << QSize(40, 12);
        QTest::newRow("no marker") << QByteArray("data:image/png,abcd") << QSize();
        QTest::newRow("marker at the start") << pngDataUri(QSize(8, 8)).mid(int(qstrlen("data:image/png;"))) << QSize();
        QTest::newRow("not a picture") << QByteArray("data:image/png;base64,") + QByteArray("hello").toBase64() << QSize();
        QTest::newRow("empty") << QByteArray() << QSize();
    }
    void pictureFromData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, size);

        const Printing::PosPicture picture(data, Printing::PosPicture::Right);
        QCOMPARE(picture.type, int(Printing::PosPrimitive::PictureType));
        QCOMPARE(picture.data, QString::fromUtf8(data));
        QVERIFY(picture.image);
        QCOMPARE(picture.image->isNull(), !size.isValid());
        if (size.isValid())
            QCOMPARE(picture.image->size(), size);
        QCOMPARE(picture.align, Printing::PosPicture::Right);
        QCOMPARE(picture.source, int(Printing::PosPicture::FromData));

        // Copies share one decoded image.
        const Printing::PosPicture copy = picture;
        QCOMPARE(copy.image.data(), picture.image.data());
    }

    void pictureFromNumber()
    {
        const Printing::PosPicture picture(7u, Printing::PosPicture::Center);
        QCOMPARE(picture.number, 7u);
        QCOMPARE(picture.source, int(Printing::PosPicture::FromNumber));
        QVERIFY(picture.data.isEmpty());
        QVERIFY(picture.image->isNull());
    }

    void command()
    {
        Printing::PosCommand command(Printing::PosCommand::CodePage, {{QStringLiteral("codePageByte"), 17}});
        QCOMPARE(command.type, int(Printing::PosPrimitive::CommandType));
        QCOMPARE(command.getParam().value(QStringLiteral("codePageByte")).toInt(), 17);
        command.setParam({});
        QVERIFY(command.getParam().isEmpty());
    }

    // One primitive per element in element order; kinds without a layout are skipped.
    void documentAsPos()
    {
        const ElementsDocument doc({new Printing::Text(QStringLiteral("Кухня"), Qt::AlignCenter, true, false),
                                    new OtherElement, new Printing::Line,
                                    new Printing::Image(pngDataUri(QSize(40, 12)), 40, 12, Qt::AlignCenter),
                                    new Printing::Image("data:image/png;base64,AAAA", 40, 12, Qt::AlignHCenter),
                                    new Printing::Text(QStringLiteral("1 x Борщ"), Qt::AlignRight)});
        const QList<QSharedPointer<Printing::PosPrimitive>> pos = doc.asPos(512);
        QList<int> types;
        for (const auto &p : pos)
            types << p->type;
        QCOMPARE(types, (QList<int>{Printing::PosPrimitive::TextType, Printing::PosPrimitive::LineType,
                                    Printing::PosPrimitive::PictureType, Printing::PosPrimitive::PictureType,
                                    Printing::PosPrimitive::TextType}));
        const auto picture = pos.at(2).staticCast<Printing::PosPicture>();
        QCOMPARE(picture->align, Printing::PosPicture::Center);
        QCOMPARE(picture->image->size(), QSize(40, 12));
        // An undecodable picture is still listed; the printer skips it.
        QCOMPARE(pos.at(3).staticCast<Printing::PosPicture>()->align, Printing::PosPicture::Left);
        QVERIFY(pos.at(3).staticCast<Printing::PosPicture>()->image->isNull());
        const auto first = pos.first().staticCast<Printing::PosText>();
        QCOMPARE(first->text(), QStringLiteral("Кухня"));
        QCOMPARE(first->fontType(), Printing::PosText::DoubleWidth);
        QCOMPARE(pos.last().staticCast<Printing::PosText>()->textAlign(), Printing::PosText::Right);
        QVERIFY(ElementsDocument({}).asPos(512).isEmpty());
    }
};

QTEST_MAIN(TestPosPrimitives)
#include "tst_posprimitives.moc"
