#include "env/AppEnv.h"
#include "services/printing/AbstractPrintableDocument.h"

#include <QDateTime>
#include <QTest>

#include <ctime>

// The shared text formats of printed documents: money, quantities and dates.
class TestDocumentFormats : public QObject
{
    Q_OBJECT
private:
    class Blank : public Printing::AbstractPrintableDocument
    {
    public:
        explicit Blank(const AppEnv *env)
            : AbstractPrintableDocument(Printing::Test, env)
        {
        }
        QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
    };

    static inline const QString kFormat = QStringLiteral("dd.MM.yyyy hh:mm");

private Q_SLOTS:
    void initTestCase()
    {
        // Dates from seconds are local time; the cases are worked in UTC.
        qputenv("TZ", "UTC");
        tzset();
    }

    void formats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QString>("expected");

        QTest::newRow("money 0") << "money" << QVariant(0) << false << "0.00Р";
        QTest::newRow("money 7") << "money" << QVariant(7) << false << "0.07Р";
        QTest::newRow("money -5") << "money" << QVariant(-5) << false << "-0.05Р";
        QTest::newRow("money -150") << "money" << QVariant(-150) << false << "-1.50Р";
        QTest::newRow("money 12345") << "money" << QVariant(12345) << false << "123.45Р";
        QTest::newRow("money 100") << "money" << QVariant(100) << false << "1.00Р";
        QTest::newRow("lowest int keeps its sign") << "money" << QVariant(std::numeric_limits<int>::min()) << false
                                                   << "-21474836.48Р";
        QTest::newRow("roubles 150.50 trimmed") << "roubles" << QVariant(150.5) << true << "150.5";
        QTest::newRow("roubles 150.00 trimmed") << "roubles" << QVariant(150.0) << true << "150";
        QTest::newRow("roubles 150.5 kept") << "roubles" << QVariant(150.5) << false << "150.50";
        QTest::newRow("qty 2 trimmed") << "qty" << QVariant(2.0) << true << "2";
        QTest::newRow("qty 0.25 trimmed") << "qty" << QVariant(0.25) << true << "0.25";
        QTest::newRow("qty 0 trimmed") << "qty" << QVariant(0.0) << true << "0";
        QTest::newRow("qty 10 trimmed keeps its zero") << "qty" << QVariant(10.0) << true << "10";
        QTest::newRow("qty 1.5 kept") << "qty" << QVariant(1.5) << false << "1.500";
        QTest::newRow("seconds") << "seconds" << QVariant(qulonglong(1714566600)) << false << "01.05.2024 12:30";
        QTest::newRow("now") << "date" << QVariant("now") << false << "<now>";
        QTest::newRow("NOW is no keyword") << "date" << QVariant("NOW") << false << "NOW";
        QTest::newRow("text with seconds and zone") << "date" << QVariant("2024-05-01T12:30:45.123+03:00") << false
                                                    << "01.05.2024 12:30";
        QTest::newRow("text with a blank") << "date" << QVariant("2024-05-01 12:30") << false << "01.05.2024 12:30";
        QTest::newRow("not a date") << "date" << QVariant("вчера вечером") << false << "вчера вечером";
        QTest::newRow("date without time") << "date" << QVariant("2024-05-01") << false << "2024-05-01";
    }
    void formats()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(bool, trim);
        QFETCH(QString, expected);

        AppEnv env;
        Blank doc(&env);
        const QDateTime before = QDateTime::currentDateTime();
        QString got;
        if (kind == QLatin1String("money"))
            got = doc.formatMoney(value.toInt());
        else if (kind == QLatin1String("roubles"))
            got = doc.formatMoney(value.toDouble(), trim);
        else if (kind == QLatin1String("qty"))
            got = doc.formatQty(value.toDouble(), trim);
        else if (kind == QLatin1String("seconds"))
            got = doc.formatDate(value.toULongLong(), kFormat);
        else
            got = doc.formatDate(value, kFormat);
        const QDateTime after = QDateTime::currentDateTime();

        if (expected == QLatin1String("<now>")) {
            QVERIFY2(got == before.toString(kFormat) || got == after.toString(kFormat), qPrintable(got));
            return;
        }
        QCOMPARE(got, expected);
    }

    void moneyTakesTheEnvironmentsCurrency()
    {
        AppEnv env;
        env.currency.set(QStringLiteral("₸"));
        Blank doc(&env);
        QCOMPARE(doc.formatMoney(45050), QStringLiteral("450.50₸"));
    }
};

QTEST_GUILESS_MAIN(TestDocumentFormats)
#include "tst_documentformats.moc"
