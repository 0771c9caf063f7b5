#include "services/kkt/base/ItemsAggregator.h"

#include <QTest>

using Kkt::ItemsAggregator;

Q_DECLARE_METATYPE(Kkt::ReceiptItem)

namespace {

Kkt::ReceiptItem line(const QString &name, const QString &recipe, int price, double quantity, int total, bool bulk)
{
    Kkt::ReceiptItem item;
    item.name = name;
    item.recipeName = recipe;
    item.price = price;
    item.quantity = quantity;
    item.total = total;
    item.isBulk = bulk;
    item.menuPrice = 777;
    item.totalDiscount = 55;
    return item;
}

QString describe(const Kkt::ReceiptItem &item)
{
    return QStringLiteral("%1 %2x%3=%4").arg(item.name).arg(item.price).arg(item.quantity).arg(item.total);
}

} // namespace

// How one loaded line becomes register lines: the recipe in its name, the
// search for two exact parts of a weighed line, the exact split of a piece
// group, and the industry attribute of a marked line.
class tst_ItemsAggregator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitOfAWeighedLine_data()
    {
        QTest::addColumn<int>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("firstPrice");
        QTest::addColumn<double>("firstQuantity");
        QTest::addColumn<double>("secondPrice");
        QTest::addColumn<double>("secondQuantity");

        // 352.71 x 0.35 = 123.4485; the first step fits with the lower price twice.
        QTest::newRow("0.35 at 352.71 for 123.45") << 35271 << 0.35 << 12345 << true << 352.70 << 0.01 << 352.70
                                                   << 0.34;
        // From one unit on the parts grow by 0.1; 0.1 and 0.2 find no pair.
        QTest::newRow("1.5 at 100.01 for 150.02") << 10001 << 1.5 << 15002 << true << 100.00 << 0.3 << 100.02
                                                  << 1.2;
        QTest::newRow("a total no price near the line's makes") << 10000 << 0.5 << 5100 << false << 0.0 << 0.0
                                                                << 0.0 << 0.0;
        QTest::newRow("0.01 is never split") << 35271 << 0.01 << 353 << false << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("nothing weighed") << 35271 << 0.0 << 353 << false << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("a negative weight") << 35271 << -0.35 << 12345 << false << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void splitOfAWeighedLine()
    {
        QFETCH(int, price);
        QFETCH(double, quantity);
        QFETCH(int, total);
        QFETCH(bool, ok);
        QFETCH(double, firstPrice);
        QFETCH(double, firstQuantity);
        QFETCH(double, secondPrice);
        QFETCH(double, secondQuantity);

        const ItemsAggregator::Split split = ItemsAggregator::splite(price, quantity, total);
        QCOMPARE(split.ok, ok);
        QCOMPARE(split.firstPrice, firstPrice);
        QCOMPARE(split.firstQuantity, firstQuantity);
        QCOMPARE(split.secondPrice, secondPrice);
        QCOMPARE(split.secondQuantity, secondQuantity);
        // The parts are the decimal quantities themselves, without binary residue.
        QVERIFY(split.firstQuantity == firstQuantity);
        QVERIFY(split.secondQuantity == secondQuantity);
    }

    void registerLinesOfALine_data()
    {
        QTest::addColumn<Kkt::ReceiptItem>("item");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        QTest::newRow("weighed, split") << line("Сыр", {}, 35271, 0.35, 12345, true) << true
                                        << "Сыр 35270x0.01=353" << "Сыр 35270x0.34=11992";
        QTest::newRow("weighed, split, with a recipe") << line("Сыр", "Ломтики", 35271, 0.35, 12345, true) << true
                                                       << "Сыр(Ломтики) 35270x0.01=353"
                                                       << "Сыр(Ломтики) 35270x0.34=11992";
        QTest::newRow("weighed, multiplies out") << line("Сыр", {}, 20000, 0.5, 10000, true) << false
                                                 << "Сыр 20000x0.5=10000" << "Сыр 20000x0.5=10000";
        // 100 x 0.3 is 30.000000000000004 in binary; the line still multiplies out.
        QTest::newRow("weighed, multiplies out but for binary rounding")
            << line("Сыр", {}, 100, 0.3, 30, true) << false << "Сыр 100x0.3=30" << "Сыр 100x0.3=30";
        QTest::newRow("weighed 0.01") << line("Сыр", {}, 35271, 0.01, 353, true) << false << "Сыр 35271x0.01=353"
                                      << "Сыр 35271x0.01=353";
        QTest::newRow("weighed, no split found") << line("Сыр", {}, 10000, 0.5, 5100, true) << false
                                                 << "Сыр 10000x0.5=5100" << "Сыр 10000x0.5=5100";
        QTest::newRow("1000 over three portions") << line("Суп", {}, 333, 3, 1000, false) << true << "Суп 333x2=666"
                                                  << "Суп 334x1=334";
        QTest::newRow("2000 over three portions, price read high") << line("Суп", {}, 667, 3, 2000, false) << true
                                                                   << "Суп 666x1=666" << "Суп 667x2=1334";
        QTest::newRow("portions that multiply out") << line("Суп", {}, 1000, 3, 3000, false) << false
                                                    << "Суп 1000x3=3000" << "Суп 1000x3=3000";
        // A part of a portion has no whole units to share the kopeck among.
        QTest::newRow("a part of a portion") << line("Суп", {}, 100, 1.5, 151, false) << false << "Суп 100x1.5=151"
                                             << "Суп 100x1.5=151";
        QTest::newRow("a recipe names the line") << line("Пицца", "Большая", 60000, 1, 60000, false) << false
                                                 << "Пицца(Большая) 60000x1=60000" << "Пицца(Большая) 60000x1=60000";
    }
    void registerLinesOfALine()
    {
        QFETCH(Kkt::ReceiptItem, item);
        QFETCH(bool, split);
        QFETCH(QString, first);
        QFETCH(QString, second);

        const ItemsAggregator::Aggregated answer = ItemsAggregator::aggreateItems(item);
        QCOMPARE(answer.split, split);
        QCOMPARE(describe(answer.first), first);
        QCOMPARE(describe(answer.second), second);
        // Both parts keep the line's other fields; the discount is shared by the sale task.
        for (const Kkt::ReceiptItem &part : {answer.first, answer.second}) {
            QCOMPARE(part.menuPrice, 777);
            QCOMPARE(part.totalDiscount, 55);
            QCOMPARE(part.isBulk, item.isBulk);
            QCOMPARE(part.recipeName, item.recipeName);
        }
        if (split)
            QCOMPARE(answer.first.total + answer.second.total, item.total);
    }

    void industryAttribute_data()
    {
        QTest::addColumn<QString>("markcode");
        QTest::addColumn<QString>("inst");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");

        QTest::newRow("online check only") << "010460" << QString() << QString() << "UUID=R&Time=T";
        QTest::newRow("with the local module") << "010460" << "I" << "V" << "UUID=R&Time=T&Inst=I&Ver=V";
        QTest::newRow("with the module's version only") << "010460" << QString() << "V" << "UUID=R&Time=T&Inst=&Ver=V";
        QTest::newRow("without a code") << QString() << "I" << "V" << QString();
    }
    void industryAttribute()
    {
        QFETCH(QString, markcode);
        QFETCH(QString, inst);
        QFETCH(QString, version);
        QFETCH(QString, expected);

        Kkt::ReceiptItem item;
        item.markcode = markcode;
        item.reqId = QStringLiteral("R");
        item.reqTimestamp = QStringLiteral("T");
        item.clInst = inst;
        item.clVersion = version;
        QCOMPARE(item.industryAttribute(), expected);
    }

    // Placeholders inside the check's own values stay as they are.
    void industryAttributeTakesValuesLiterally()
    {
        Kkt::ReceiptItem item;
        item.markcode = QStringLiteral("010460");
        item.reqId = QStringLiteral("%2");
        item.reqTimestamp = QStringLiteral("%3");
        item.clInst = QStringLiteral("%1");
        item.clVersion = QStringLiteral("v");
        QCOMPARE(item.industryAttribute(), QStringLiteral("UUID=%2&Time=%3&Inst=%1&Ver=v"));
    }
};

QTEST_MAIN(tst_ItemsAggregator)
#include "tst_itemsaggregator.moc"
