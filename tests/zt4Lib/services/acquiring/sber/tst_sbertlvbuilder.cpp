#include "services/acquiring/sber/TlvBuilder.h"

#include <QTest>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Entries as "tag=value" hexadecimal pairs, in map order, for readable comparisons.
QStringList dump(const TlvBuilder &tlv)
{
    QStringList out;
    for (auto it = tlv.entries().constBegin(); it != tlv.entries().constEnd(); ++it)
        out << QString::fromLatin1(it.key().toHex() + '=' + it.value().toHex());
    return out;
}

} // namespace

// The tag-length-value codec of the Sber terminal's messages.
class TestSberTlvBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("empty value") << hex("9c00") << QStringList{"9c="};
        QTest::newRow("tag alone") << hex("9c") << QStringList{"9c="};
        QTest::newRow("two-byte tag") << hex("1f710141") << QStringList{"1f71=41"};
        QTest::newRow("last occurrence wins") << hex("01035055520103524546") << QStringList{"01=524546"};
        QTest::newRow("length past the end") << hex("0105414243") << QStringList{"01=414243"};
        QTest::newRow("long form 81") << hex("018105") + "ABCDEFG" << QStringList{"01=4142434445", "46="};
        QTest::newRow("long form 83 reads the first byte") << hex("0183000100") + "X"
                                                           << QStringList{"01=", "58="};
        QTest::newRow("two-byte tag cut off") << hex("0203414243df") << QStringList{"02=414243", "df="};
        QTest::newRow("long length cut off") << hex("0182") << QStringList{"01="};
        QTest::newRow("several, map order") << hex("9b023030810350555283023132")
                                            << QStringList{"81=505552", "83=3132", "9b=3030"};
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        TlvBuilder tlv;
        tlv.addTag(hex("77"), "stale");
        tlv.parseFromBytes(bytes);
        QCOMPARE(dump(tlv), entries);
    }

    void parseTwoByteLength()
    {
        const QByteArray value(256, 'v');
        TlvBuilder tlv;
        tlv.parseFromBytes(hex("018201 00") + value + hex("0201ff"));
        QCOMPARE(tlv.getByTag(hex("01")), value);
        QCOMPARE(tlv.getByTag(hex("02")), hex("ff"));
    }

    void encodeInTagOrder()
    {
        TlvBuilder tlv;
        tlv.addTag(hex("02"), "1");
        tlv.addTag(hex("01"), "PUR");
        QCOMPARE(tlv.getAsByteArray(), hex("0103505552020131"));
        QCOMPARE(tlv.encodedLength(), 8);
        QCOMPARE(tlv.getAsStringHex(), QString::fromLatin1(hex("0103505552020131")));

        // A round trip through the parser gives the same entries back.
        TlvBuilder parsed;
        parsed.parseFromBytes(tlv.getAsByteArray());
        QCOMPARE(dump(parsed), dump(tlv));
        QCOMPARE(parsed.encodedLength(), 0);
    }

    // A value of 128 bytes or more is written in the long length form and
    // reads back whole; the frame length counts the longer length field.
    void longValuesRoundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("lengthField");
        QTest::newRow("127, short form") << 127 << hex("7f");
        QTest::newRow("128") << 128 << hex("8180");
        QTest::newRow("200") << 200 << hex("81c8");
        QTest::newRow("255") << 255 << hex("81ff");
        QTest::newRow("256") << 256 << hex("820100");
        QTest::newRow("1000") << 1000 << hex("8203e8");
    }
    void longValuesRoundTrip()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, lengthField);
        QByteArray value(size, 's');
        value[size - 1] = 'e';
        TlvBuilder tlv;
        tlv.addTag(hex("9c"), value);
        tlv.addTag(hex("81"), "PUR");
        const QByteArray encoded = tlv.getAsByteArray();
        QCOMPARE(encoded.left(5), hex("8103505552"));
        QCOMPARE(encoded.mid(5, 1 + lengthField.size()).toHex(), (hex("9c") + lengthField).toHex());
        QCOMPARE(tlv.encodedLength(), qint32(encoded.size()));

        TlvBuilder parsed;
        parsed.parseFromBytes(encoded);
        QCOMPARE(parsed.getByTag(hex("9c")), value);
        QCOMPARE(parsed.getByTag(hex("81")), QByteArray("PUR"));
        QCOMPARE(parsed.entries().size(), 2);
        tlv.removeTag(hex("9c"));
        QCOMPARE(tlv.encodedLength(), 5);
    }

    void encodedLengthFollowsReplaceAndRemove()
    {
        TlvBuilder tlv;
        tlv.addTag(hex("01"), "PUR");
        const qint32 before = tlv.encodedLength();
        tlv.addTag(hex("1f71"), "ab");
        tlv.addTag(hex("1f71"), "abcdef");
        QCOMPARE(tlv.entries().size(), 2);
        QCOMPARE(tlv.encodedLength(), before + 2 + 1 + 6);
        tlv.removeTag(hex("1f71"));
        QCOMPARE(tlv.encodedLength(), before);
        tlv.removeTag(hex("55"));
        QCOMPARE(tlv.encodedLength(), before);
        QVERIFY(!tlv.contains(hex("55")));
        QCOMPARE(tlv.getByTag(hex("55")), QByteArray());
    }

    void valueForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("number 12345") << 0 << QVariant(12345) << hex("3132333435");
        QTest::newRow("number 0") << 0 << QVariant(0) << hex("30");
        QTest::newRow("number -15") << 0 << QVariant(-15) << hex("2d3135");
        QTest::newRow("double 1234.5") << 1 << QVariant(1234.5) << QByteArray("1234.5");
        QTest::newRow("double, six digits") << 1 << QVariant(1234567.0) << QByteArray("1.23457e+06");
        QTest::newRow("text") << 2 << QVariant(QStringLiteral("чек")) << QStringLiteral("чек").toUtf8();
        QTest::newRow("text cut at NUL") << 2 << QVariant(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))
                                         << QByteArray("ab");
    }
    void valueForms()
    {
        QFETCH(int, form);
        QFETCH(QVariant, input);
        QFETCH(QByteArray, value);
        TlvBuilder tlv;
        if (form == 0)
            tlv.addTagBCDNumber(hex("04"), qint32(input.toInt()));
        else if (form == 1)
            tlv.addTagBCDNumber(hex("04"), input.toDouble());
        else
            tlv.addTagString(hex("04"), input.toString());
        QCOMPARE(tlv.getByTag(hex("04")), value);
    }

    void byteHelpers()
    {
        QCOMPARE(TlvBuilder::getByteAsBinStr(0x05), QStringLiteral("00000101"));
        QCOMPARE(TlvBuilder::getByteAsBinStr(0xA0), QStringLiteral("10100000"));
        QVERIFY(TlvBuilder::bitIsSet(0x05, 0));
        QVERIFY(!TlvBuilder::bitIsSet(0x05, 1));
        QVERIFY(TlvBuilder::bitIsSet(0x80, 7));
        QVERIFY(TlvBuilder::isTagHasAnotherByte(hex("1f")));
        QVERIFY(TlvBuilder::isTagHasAnotherByte(hex("df")));
        QVERIFY(!TlvBuilder::isTagHasAnotherByte(hex("9c")));
        QVERIFY(!TlvBuilder::isTagHasAnotherByte(hex("1f71")));
    }
};

QTEST_GUILESS_MAIN(TestSberTlvBuilder)
#include "tst_sbertlvbuilder.moc"
