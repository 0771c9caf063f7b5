#include "core/Money.h"
#include "core/MoneyFormatter.h"

#include <QJSEngine>
#include <QTest>

#include <limits>

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
} // namespace

class TestMoney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toStringAndDecimal_data()
    {
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("decimal");
        QTest::newRow("zero") << qint64(0) << "0.00" << 0.0;
        QTest::newRow("one kopeck") << qint64(1) << "0.01" << 0.01;
        QTest::newRow("minus five kopecks") << qint64(-5) << "-0.05" << -0.05;
        QTest::newRow("minus one rouble") << qint64(-100) << "-1.00" << -1.0;
        QTest::newRow("plain") << qint64(12345) << "123.45" << 123.45;
        QTest::newRow("2^17 roubles and a kopeck") << qint64(13107201) << "131072.01" << 131072.01;
        QTest::newRow("millions") << qint64(123456789) << "1234567.89" << 1234567.89;
        QTest::newRow("int max") << qint64(2147483647) << "21474836.47" << 21474836.47;
        QTest::newRow("int min") << qint64(-2147483647 - 1) << "-21474836.48" << -21474836.48;
        QTest::newRow("int64 max") << kMax << "92233720368547758.07" << 92233720368547758.07;
        QTest::newRow("int64 min") << kMin << "-92233720368547758.08" << -92233720368547758.08;
    }
    void toStringAndDecimal()
    {
        QFETCH(qint64, kopecks);
        QFETCH(QString, text);
        QFETCH(double, decimal);
        QCOMPARE(Money::toString(kopecks), text);
        QCOMPARE(Money::toDecimal(kopecks), decimal);
    }

    void integerDiscount_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("discount");
        QTest::newRow("15% of 333: 49.95") << 15.0 << qint64(333) << qint64(50);
        QTest::newRow("12.5% of 1000") << 12.5 << qint64(1000) << qint64(125);
        QTest::newRow("50% of 1: half up") << 50.0 << qint64(1) << qint64(1);
        QTest::newRow("12.45 stays 12") << 12.45 << qint64(100) << qint64(12);
        QTest::newRow("12.5 goes to 13") << 12.5 << qint64(100) << qint64(13);
        QTest::newRow("zero percent") << 0.0 << qint64(12345) << qint64(0);
        QTest::newRow("zero amount") << 10.0 << qint64(0) << qint64(0);
        QTest::newRow("full price") << 100.0 << qint64(12345) << qint64(12345);
        // A binary percent near a decimal one is judged by its decimal: 0.1 + 0.2 is
        // 0.30000000000000004, 7% of 50 is 3.5 and 1.005% of 1000 is 10.05.
        QTest::newRow("7% of 50: half") << 7.0 << qint64(50) << qint64(4);
        QTest::newRow("1.005% of 1000") << 1.005 << qint64(1000) << qint64(10);
        QTest::newRow("33.35% of 10: 3.335") << 33.35 << qint64(10) << qint64(3);
        QTest::newRow("0.5% of 100: 0.5") << 0.5 << qint64(100) << qint64(1);
        QTest::newRow("0.49% of 100") << 0.49 << qint64(100) << qint64(0);
        // Negative amounts round half away from zero, like positive ones.
        QTest::newRow("10% of -12345: -1234.5") << 10.0 << qint64(-12345) << qint64(-1235);
        QTest::newRow("10% of -12344: -1234.4") << 10.0 << qint64(-12344) << qint64(-1234);
        QTest::newRow("10% of -12346: -1234.6") << 10.0 << qint64(-12346) << qint64(-1235);
        QTest::newRow("50% of -1: -0.5") << 50.0 << qint64(-1) << qint64(-1);
        QTest::newRow("49% of -1: -0.49") << 49.0 << qint64(-1) << qint64(0);
        QTest::newRow("-10% of 12345") << -10.0 << qint64(12345) << qint64(-1235);
        QTest::newRow("-10% of -12345") << -10.0 << qint64(-12345) << qint64(1235);
        // Large amounts stay exact where a double would lose the kopecks.
        QTest::newRow("50% of int64 max") << 50.0 << kMax << qint64(4611686018427387904);
        QTest::newRow("50% of int64 min") << 50.0 << kMin << qint64(-4611686018427387904);
        QTest::newRow("100% of int64 max") << 100.0 << kMax << kMax;
        QTest::newRow("100% of int64 min") << 100.0 << kMin << kMin;
        QTest::newRow("10% of 2^53 + 5") << 10.0 << qint64(9007199254740997) << qint64(900719925474100);
        QTest::newRow("above 100% saturates") << 200.0 << kMax << kMax;
        QTest::newRow("above 100% saturates low") << 200.0 << kMin << kMin;
        QTest::newRow("huge percent") << 1e300 << qint64(1) << kMax;
        QTest::newRow("tiny percent") << 1e-300 << kMax << qint64(0);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(100) << qint64(0);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(100) << qint64(0);
    }
    void integerDiscount()
    {
        QFETCH(double, percent);
        QFETCH(qint64, amount);
        QFETCH(qint64, discount);
        QCOMPARE(Money::integerDiscount(percent, amount), discount);
    }

    void round_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("two decimals stay") << 123.45 << 123.45;
        QTest::newRow("-0.125 away from zero") << -0.125 << -0.13;
        QTest::newRow("0.125 away from zero") << 0.125 << 0.13;
        QTest::newRow("0.124") << 0.124 << 0.12;
        QTest::newRow("-0.124") << -0.124 << -0.12;
        // Their doubles lie just below the half; the decimal is what was meant.
        QTest::newRow("1.005") << 1.005 << 1.01;
        QTest::newRow("-1.005") << -1.005 << -1.01;
        QTest::newRow("2.675") << 2.675 << 2.68;
        QTest::newRow("1.255") << 1.255 << 1.26;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 0.3;
        QTest::newRow("below a kopeck") << 0.004 << 0.0;
        QTest::newRow("half a kopeck") << 0.005 << 0.01;
        QTest::newRow("-half a kopeck") << -0.005 << -0.01;
        QTest::newRow("carry into roubles") << 9.999 << 10.0;
        QTest::newRow("large with fraction") << 12345678901.235 << 12345678901.24;
        QTest::newRow("2^52 is whole") << 4503599627370496.0 << 4503599627370496.0;
        QTest::newRow("1e300 is whole") << 1e300 << 1e300;
    }
    void round()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(Money::round(value), rounded);
    }

    void roundKeepsNonFinite()
    {
        QVERIFY(qIsNaN(Money::round(std::numeric_limits<double>::quiet_NaN())));
        QCOMPARE(Money::round(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
        QCOMPARE(Money::round(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
    }

    void formatMoney_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0,00";
        QTest::newRow("five kopecks") << qint64(5) << "0,05";
        QTest::newRow("-five kopecks") << qint64(-5) << "-0,05";
        QTest::newRow("one rouble") << qint64(100) << "1,00";
        QTest::newRow("999,99: no separator") << qint64(99999) << "999,99";
        QTest::newRow("-999,99") << qint64(-99999) << "-999,99";
        QTest::newRow("1 000,00") << qint64(100000) << "1 000,00";
        QTest::newRow("-1 000,00") << qint64(-100000) << "-1 000,00";
        QTest::newRow("12 345,67") << qint64(1234567) << "12 345,67";
        QTest::newRow("123 456,78") << qint64(12345678) << "123 456,78";
        QTest::newRow("1 234 567,89") << qint64(123456789) << "1 234 567,89";
        QTest::newRow("int max") << qint64(2147483647) << "21 474 836,47";
        QTest::newRow("int64 max") << kMax << "92 233 720 368 547 758,07";
        QTest::newRow("int64 min") << kMin << "-92 233 720 368 547 758,08";
    }
    void formatMoney()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        MoneyFormatter formatter;
        QCOMPARE(formatter.formatMoney(value), text);
        QVERIFY(!text.endsWith(u' '));
    }

    // What a person types into a money field, the comma and the point alike.
    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("kopecks");
        QTest::newRow("comma") << "750,50" << qint64(75050);
        QTest::newRow("point") << "750.50" << qint64(75050);
        QTest::newRow("one decimal") << "12,5" << qint64(1250);
        QTest::newRow("whole") << "12" << qint64(1200);
        QTest::newRow("separator last") << "12," << qint64(1200);
        QTest::newRow("separator first") << ",5" << qint64(50);
        QTest::newRow("kopecks only") << "0,01" << qint64(1);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("group spaces, as shown") << "1 340,00" << qint64(134000);
        QTest::newRow("no-break group space") << QStringLiteral("1\u00a0340,5") << qint64(134050);
        QTest::newRow("spaces around") << " 99,9 " << qint64(9990);
        QTest::newRow("thirteen digits") << "9999999999999,99" << qint64(999999999999999);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("blank") << "  " << qint64(-1);
        QTest::newRow("separator alone") << "," << qint64(-1);
        QTest::newRow("three decimals") << "1,005" << qint64(-1);
        QTest::newRow("two separators") << "1.000,50" << qint64(-1);
        QTest::newRow("minus") << "-5" << qint64(-1);
        QTest::newRow("letters") << "12р" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("space in the kopecks") << "1, 50" << qint64(-1);
        QTest::newRow("double space") << "1  000" << qint64(-1);
        QTest::newRow("fourteen digits") << "12345678901234" << qint64(-1);
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, kopecks);
        QCOMPARE(Money::fromText(text), kopecks);
        MoneyFormatter formatter;
        QCOMPARE(formatter.parseMoney(text), kopecks);
    }

    // The user interface calls the slot by name with a script number.
    void formatMoneyFromScript()
    {
        QJSEngine engine;
        MoneyFormatter formatter(&engine);
        QJSEngine::setObjectOwnership(&formatter, QJSEngine::CppOwnership);
        engine.globalObject().setProperty(QStringLiteral("moneyFormatter"), engine.newQObject(&formatter));
        const QJSValue result = engine.evaluate(QStringLiteral("moneyFormatter.formatMoney(-123456789)"));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.toString(), QStringLiteral("-1 234 567,89"));
        const QJSValue typed = engine.evaluate(QStringLiteral("moneyFormatter.parseMoney('750,50')"));
        QVERIFY2(!typed.isError(), qPrintable(typed.toString()));
        QCOMPARE(typed.toNumber(), 75050.0);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
