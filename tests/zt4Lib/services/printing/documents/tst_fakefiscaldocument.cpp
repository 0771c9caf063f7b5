#include "env/AppEnv.h"
#include "services/printing/documents/FakeFiscalDocument.h"
#include "support/PrintedLines.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

using Printing::FakeFiscalDocument;

// The non-fiscal receipt copy: line rows with their VAT, VAT sums rounded per
// line, payments and change, cashier, point and seller details.
class TestFakeFiscalDocument : public QObject
{
    Q_OBJECT
private:
    static Kkt::ReceiptItem line(const QString &name, double quantity, int price, int total, const QString &vat)
    {
        Kkt::ReceiptItem item;
        item.name = name;
        item.quantity = quantity;
        item.price = price;
        item.total = total;
        item.vat = vat;
        item.measurement = QStringLiteral("шт");
        return item;
    }
    static Kkt::PaymentItem pay(int type, int sum)
    {
        Kkt::PaymentItem payment;
        payment.type = type;
        payment.sum = sum;
        return payment;
    }
    // The rows of the totals table down to "Кассир", exclusive.
    static QStringList totalsRows(const QStringList &lines)
    {
        const int from = lines.indexOf(QStringLiteral("table L60 R40"));
        const int to = lines.indexOf(QRegularExpression(QStringLiteral("\\| Кассир .*")));
        return from < 0 || to < 0 ? QStringList{} : lines.mid(from + 1, to - from - 1);
    }

private Q_SLOTS:
    void saleWithChange()
    {
        AppEnv env;
        User cashier;
        cashier.id = 7;
        cashier.firstname = QStringLiteral("Анна");
        cashier.lastname = QStringLiteral("Смирнова");
        env.user.set(cashier);
        env.pointConfig.set(PointConfig(QJsonObject{{"name", "Кафе"}, {"address", "Невский пр., 1"}}));

        FakeFiscalDocument doc(false, 12, QStringLiteral("7800000000"),
                               {line("Борщ", 2, 15000, 30000, "vat20"), line("Хлеб", 1, 40000, 40000, "vat0")},
                               {pay(Kkt::PaymentItem::Cash, 100000)}, &env);
        QCOMPARE(doc.type(), Printing::FakeFiscal);
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yy.MM.dd HH:mm"));
        QFuture<void> done = doc.init();
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yy.MM.dd HH:mm"));
        QVERIFY(done.isFinished());
        QStringList lines = PrintedLines::of(doc);
        const QString dateRow = lines.value(lines.size() - 3);
        QVERIFY2(dateRow == "| Дата и время | " + before + " |" || dateRow == "| Дата и время | " + after + " |",
                 qPrintable(dateRow));
        lines[lines.size() - 3] = QStringLiteral("| Дата и время | <now> |");
        QCOMPARE(lines, (QStringList{
                            "C|Кассовый чек",
                            "----",
                            "table L50 R30 R20",
                            "| Борщ | 2шт x 150.00Р | 300.00Р |",
                            "| НДС 20% |  |  |",
                            "| Хлеб | 1шт x 400.00Р | 400.00Р |",
                            "| НДС 0% |  |  |",
                            "----",
                            "table L60 R40",
                            "| ^*ИТОГО*^ | 700.00Р |",
                            "| СУММА НДС 20% | 50.00Р |",
                            "| СУММА С НДС 0% | 400.00Р |",
                            "| НАЛИЧНЫМИ | 1000.00Р |",
                            "| ПОЛУЧЕНО НАЛИЧНЫМИ | 700.00Р |",
                            "| СДАЧА | 300.00Р |",
                            // No patronymic: no trailing blank.
                            "| Кассир | Смирнова Анна |",
                            "| Невский пр., 1 |  |",
                            "| Место расчетов | Кафе |",
                            "----",
                            "table L60 R40",
                            "| ИНН | 7800000000 |",
                            "| Дата и время | <now> |",
                            "C|\n",
                            "C|\n",
                        }));
    }

    void totals_data()
    {
        QTest::addColumn<QList<Kkt::ReceiptItem>>("items");
        QTest::addColumn<QList<Kkt::PaymentItem>>("payments");
        QTest::addColumn<QStringList>("rows");

        // Each line divides by itself: 5 / 6 is 0 twice, not 10 / 6 once.
        QTest::newRow("VAT rounded per line")
            << QList<Kkt::ReceiptItem>{line("A", 1, 5, 5, "vat20"), line("B", 1, 5, 5, "vat20")}
            << QList<Kkt::PaymentItem>{pay(Kkt::PaymentItem::Electronic, 10)}
            << QStringList{"| ^*ИТОГО*^ | 0.10Р |", "| БЕЗНАЛИЧНЫМИ | 0.10Р |"};
        QTest::newRow("VAT sums in their fixed order")
            << QList<Kkt::ReceiptItem>{line("A", 1, 100, 100, "no"), line("B", 1, 200, 200, "vat0"),
                                       line("C", 1, 10700, 10700, "vat7"), line("D", 1, 600, 600, "vat20"),
                                       line("E", 1, 1100, 1100, "vat110")}
            << QList<Kkt::PaymentItem>{pay(Kkt::PaymentItem::Electronic, 12700)}
            << QStringList{"| ^*ИТОГО*^ | 127.00Р |", "| СУММА НДС 20% | 1.00Р |", "| СУММА С НДС 0% | 2.00Р |",
                           "| СУММА БЕЗ НДС | 1.00Р |", "| СУММА НДС 7% | 7.00Р |", "| СУММА НДС 10/110 | 1.00Р |",
                           "| БЕЗНАЛИЧНЫМИ | 127.00Р |"};
        QTest::newRow("cash and card, no change")
            << QList<Kkt::ReceiptItem>{line("A", 1, 70000, 70000, "vat99")}
            << QList<Kkt::PaymentItem>{pay(Kkt::PaymentItem::Cash, 30000), pay(Kkt::PaymentItem::Electronic, 40000),
                                       pay(Kkt::PaymentItem::Advance, 5000)}
            << QStringList{"| ^*ИТОГО*^ | 700.00Р |", "| НАЛИЧНЫМИ | 300.00Р |", "| БЕЗНАЛИЧНЫМИ | 400.00Р |",
                           "| ПОЛУЧЕНО НАЛИЧНЫМИ | 300.00Р |"};
        QTest::newRow("no lines") << QList<Kkt::ReceiptItem>{} << QList<Kkt::PaymentItem>{}
                                  << QStringList{"| ^*ИТОГО*^ | 0.00Р |"};
    }
    void totals()
    {
        QFETCH(QList<Kkt::ReceiptItem>, items);
        QFETCH(QList<Kkt::PaymentItem>, payments);
        QFETCH(QStringList, rows);
        AppEnv env;
        FakeFiscalDocument doc(true, 1, QString(), items, payments, &env);
        doc.init();
        const QStringList lines = PrintedLines::of(doc);
        QCOMPARE(lines.first(), QStringLiteral("C|Чек возврата"));
        QCOMPARE(totalsRows(lines), rows);
        // No tax number, no row for it.
        QVERIFY(lines.at(lines.size() - 3).startsWith(QStringLiteral("| Дата и время |")));
        QCOMPARE(lines.at(lines.size() - 4), QStringLiteral("table L60 R40"));
    }

    void unknownVatPrintsAsNone()
    {
        AppEnv env;
        FakeFiscalDocument doc(false, 1, QString(), {line("A", 1.5, 100, 150, "vat99")}, {}, &env);
        doc.init();
        QCOMPARE(PrintedLines::of(doc).mid(3, 2),
                 (QStringList{"| A | 1.5шт x 1.00Р | 1.50Р |", "| НДС не облагается |  |  |"}));
    }

    void sumByVat_data()
    {
        QTest::addColumn<QString>("vat");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("tax");
        QTest::newRow("no") << "no" << 1234 << 1234;
        QTest::newRow("vat0") << "vat0" << 1234 << 1234;
        QTest::newRow("vat10") << "vat10" << 1100 << 100;
        QTest::newRow("vat110") << "vat110" << 1109 << 100;
        QTest::newRow("vat20") << "vat20" << 600 << 100;
        QTest::newRow("vat120") << "vat120" << 605 << 100;
        QTest::newRow("vat5") << "vat5" << 2100 << 100;
        QTest::newRow("vat105") << "vat105" << 2120 << 100;
        QTest::newRow("vat7") << "vat7" << 10700 << 700;
        QTest::newRow("vat107 truncates") << "vat107" << 100 << 6;
        QTest::newRow("vat7 of a large sum") << "vat7" << 400000000 << 26168224;
        QTest::newRow("unknown") << "vat18" << 1000 << 0;
    }
    void sumByVat()
    {
        QFETCH(QString, vat);
        QFETCH(int, amount);
        QFETCH(int, tax);
        FakeFiscalDocument doc(false, 1, QString(), {}, {}, nullptr);
        QCOMPARE(doc.sumByVat(vat, amount), tax);
    }
};

QTEST_GUILESS_MAIN(TestFakeFiscalDocument)
#include "tst_fakefiscaldocument.moc"
