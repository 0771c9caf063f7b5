#include "services/codecheck/MarkirovkaParser.h"

#include <QTest>

namespace {
const QByteArray GS("\x1d");
// A dairy product code as the scanner reads it: GTIN, 6-character serial,
// separator, crypto tail (AI 93).
const QByteArray kMilk = "0104607009780207" "21" "5!&SrL" + GS + "93dGVz";
} // namespace

class TestMarkirovkaParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parts_data();
    void parts();
    void identificationCode_data();
    void identificationCode();
    void mrcOfTobaccoPack_data();
    void mrcOfTobaccoPack();
    void escapedSeparators();
};

void TestMarkirovkaParser::parts_data()
{
    QTest::addColumn<QByteArray>("scanned");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("gtin");
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QByteArray>("hash");
    QTest::addColumn<bool>("hasGS1");

    QTest::newRow("separator") << kMilk << kMilk << QByteArray("04607009780207") << QByteArray("5!&SrL")
                               << QByteArray("93dGVz") << true;
    QTest::newRow("line feed of a keyboard scanner")
        << kMilk + "\r\n" << kMilk << QByteArray("04607009780207") << QByteArray("5!&SrL") << QByteArray("93dGVz")
        << true;
    const QByteArray bare = "0104607009780207" "21" "5!&SrL" "93dGVz";
    QTest::newRow("no separator") << bare << bare << QByteArray("04607009780207") << QByteArray("5!&SrL93dGVz")
                                  << bare << false;
    const QByteArray escaped = "0104607009780207" "21" "5!&SrL\\u001d93dGVz";
    QTest::newRow("escaped separator text") << escaped << escaped << QByteArray("04607009780207")
                                            << QByteArray("5!&SrL\\u001d93dGVz") << escaped << true;
    // A GTIN that holds "21" at its fifth and sixth digits stays whole.
    const QByteArray gtin21 = "0104602112345670" "21" "ABC123" + GS + "93Zx9w";
    QTest::newRow("GTIN holding 21") << gtin21 << gtin21 << QByteArray("04602112345670") << QByteArray("ABC123")
                                     << QByteArray("93Zx9w") << true;
    // Shoes: 13-character serial, then two more groups.
    const QByteArray shoes = "0104650117240408" "21" "e3CXGa.1kIwnb" + GS + "91EE06" + GS + "92abcdef";
    QTest::newRow("two separators") << shoes << shoes << QByteArray("04650117240408") << QByteArray("e3CXGa.1kIwnb")
                                    << QByteArray("91EE06") + GS + "92abcdef" << true;
    // More elements between the product code and the serial (expiry date,
    // batch): the GTIN is still the fourteen digits after "01".
    const QByteArray dated = "0104607009780207" "17261231" "21" "5!&SrL" + GS + "93dGVz";
    QTest::newRow("expiry before the serial") << dated << dated << QByteArray("04607009780207")
                                              << QByteArray("5!&SrL") << QByteArray("93dGVz") << true;
    // Without fourteen digits after "01" there is no product code, so no
    // product is looked up by a short or lettered one.
    auto noParts = [](const char *name, const QByteArray &scanned, bool gs1) {
        QTest::newRow(name) << scanned << scanned << QByteArray() << QByteArray() << QByteArray() << gs1;
    };
    noParts("letters for a GTIN", "01ABC21XYZ" + GS + "tail", true);
    noParts("nothing between 01 and 21", "0121XYZ" + GS + "tail", true);
    noParts("thirteen digits", "01460700978020" "21" "5!&SrL" + GS + "93dGVz", true);
    noParts("a letter among the digits", "010460700978O207" "21" "5!&SrL" + GS + "93dGVz", true);
    noParts("a separator among the digits", "0104607" + GS + "09780207" "21" "5!&SrL", true);
    noParts("code ends in the digits", "010460700978", false);
    noParts("signed digits", "01-4607009780207" "21" "5!&SrL", false);
    const QByteArray no01 = "0204607009780207215!&SrL" + GS + "93dGVz";
    QTest::newRow("no 01") << no01 << no01 << QByteArray() << QByteArray() << QByteArray() << true;
    const QByteArray no21 = "0104607009780207335!&SrL";
    QTest::newRow("no 21") << no21 << no21 << QByteArray() << QByteArray() << QByteArray() << false;
    const QByteArray reversed = "21ABC01XYZ";
    QTest::newRow("21 before 01") << reversed << reversed << QByteArray() << QByteArray() << QByteArray()
                                  << false;
    QTest::newRow("white space only") << QByteArray(" \t\n") << QByteArray() << QByteArray() << QByteArray()
                                      << QByteArray() << false;
}

void TestMarkirovkaParser::parts()
{
    QFETCH(QByteArray, scanned);
    const MarkirovkaParser parser(scanned);
    QTEST(parser.code(), "code");
    QTEST(parser.gtin(), "gtin");
    QTEST(parser.serial(), "serial");
    QTEST(parser.hash(), "hash");
    QTEST(parser.hasGS1(), "hasGS1");
    QFETCH(QByteArray, code);
    QCOMPARE(parser.toBase64(), code.toBase64());
    QCOMPARE(QByteArray::fromBase64(parser.toBase64()), code);
}

void TestMarkirovkaParser::identificationCode_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray head31 = "0104650117240408" "21" "e3CXGa.1kIwnb";
    QCOMPARE(head31.size(), 31);
    QTest::newRow("31 bytes and a tail") << head31 + GS + "91EE06" << head31;
    QTest::newRow("25 bytes without separator") << QByteArray("0104607009780207215!&SrL9") << QByteArray("010460700978020721" "5!&");
    QTest::newRow("21 bytes without separator") << QByteArray("010460700978020721ABC") << QByteArray("");
    QTest::newRow("separator first") << GS + "0104607009780207" << QByteArray("");
}

void TestMarkirovkaParser::identificationCode()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, expected);
    const QByteArray got = MarkirovkaParser::identificationCode(code);
    QCOMPARE(got, expected);
    QVERIFY(!got.isNull());
}

void TestMarkirovkaParser::mrcOfTobaccoPack_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("mrc");
    const QByteArray head = "04606203086627" "x-ET5Yk";
    // A pack code: GTIN, 7-character serial, price in base 80 ("ACbo" is
    // 0*80^3 + 2*80^2 + 27*80 + 40 = 15000 kopecks), check characters.
    QTest::newRow("pack") << head + "ACbo" "Zb/l" << 15000;
    QTest::newRow("one kopeck") << head + "AAAB" << 1;
    QTest::newRow("highest") << head + "????" << 79 * (80 * 80 * 80 + 80 * 80 + 80 + 1);
    // No price is 0, never a negative one made up from the other characters.
    QTest::newRow("last outside the alphabet") << head + "AAA(" << 0;
    QTest::newRow("first outside the alphabet") << head + "(AAA" << 0;
    QTest::newRow("high byte") << head + "\xFF" "ACb" << 0;
    QTest::newRow("separator") << head + GS + "ACb" << 0;
    QTest::newRow("a character short") << head + "AAA" << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestMarkirovkaParser::mrcOfTobaccoPack()
{
    QFETCH(QByteArray, code);
    QTEST(MarkirovkaParser(code).mrc(), "mrc");
}

void TestMarkirovkaParser::escapedSeparators()
{
    const QByteArray shoes = "0104650117240408" "21" "e3CXGa.1kIwnb" + GS + "91EE06" + GS + "92abcdef";
    const MarkirovkaParser parser(shoes);
    const QByteArray escaped = parser.escapeGS1();
    QCOMPARE(escaped, QByteArray("0104650117240408" "21" "e3CXGa.1kIwnb\\u001d91EE06\\u001d92abcdef"));
    QCOMPARE(MarkirovkaParser::escapeGS1(shoes), escaped);
    QVERIFY(!escaped.contains(GS));
    QVERIFY(MarkirovkaParser(escaped).hasGS1());
}

QTEST_GUILESS_MAIN(TestMarkirovkaParser)
#include "tst_markirovkaparser.moc"
