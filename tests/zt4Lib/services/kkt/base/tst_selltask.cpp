#include "core/exceptions/DBException.h"
#include "services/kkt/base/SellTask.h"
#include "services/printing/Text.h"
#include "support/MigratedPointDatabase.h"
#include "support/SellFixtures.h"
#include "support/TestSupport.h"

#include <QTest>

#include <algorithm>
#include <memory>

using SellFixtures::LineRow;
using TestSupport::MigratedPointDatabase;

Q_DECLARE_METATYPE(QList<SellFixtures::LineRow>)

namespace {

QString describe(const Kkt::IItem *item)
{
    if (item->type == Kkt::IItem::AttributeItemKind) {
        const auto *attribute = static_cast<const Kkt::AttributeItem *>(item);
        return QStringLiteral("%1=%2%3").arg(attribute->name, attribute->value,
                                             attribute->print ? QString() : QStringLiteral(" unprinted"));
    }
    const auto *line = static_cast<const Kkt::ReceiptItem *>(item);
    QString text = QStringLiteral("%1 %2x%3=%4 -%5 menu%6 po%7")
                       .arg(line->name)
                       .arg(line->price)
                       .arg(line->quantity)
                       .arg(line->total)
                       .arg(line->totalDiscount)
                       .arg(line->menuPrice)
                       .arg(line->paymentObject);
    if (!line->markcode.isEmpty())
        text += QStringLiteral(" [%1]").arg(line->markcode);
    return text;
}

QStringList describe(const QList<Kkt::IItem *> &items)
{
    QStringList list;
    for (const Kkt::IItem *item : items)
        list << describe(item);
    return list;
}

QStringList describe(const QList<Kkt::PaymentItem> &payments)
{
    QStringList list;
    for (const Kkt::PaymentItem &payment : payments)
        list << QStringLiteral("%1:%2").arg(payment.type).arg(payment.sum);
    // The grouping decides the order; the register takes the sums in any.
    list.sort();
    return list;
}

Receipt receiptOf(const QString &uuid, const QString &type = Receipt::TYPE_FULL)
{
    Receipt receipt;
    receipt.uuid = uuid;
    receipt.type = type;
    return receipt;
}

bool load(Kkt::SellTask &task)
{
    QFuture<void> loaded = task.init();
    return TestSupport::waitFor(loaded) && !loaded.isCanceled();
}

} // namespace

// The sale task read from a real migrated database: the payments by kind, the
// returned sale's sign, the lines merged and split for the register, and the
// order-number header, each against hand-worked figures.
class tst_SellTask : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;

    // A receipt of its own for every case.
    QString caseReceipt() const { return QStringLiteral("receipt-%1").arg(QString::fromUtf8(QTest::currentDataTag())); }

    bool addLines(const QString &receipt, QList<LineRow> lines)
    {
        for (int n = 0; n < lines.size(); ++n) {
            lines[n].receipt = receipt;
            lines[n].uuid = QStringLiteral("%1-line-%2").arg(receipt).arg(n);
            if (!SellFixtures::addLine(m_db->db(), lines.at(n)))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(SellFixtures::addReferences(m_db->db()));
    }
    void cleanupTestCase() { m_db.reset(); }

    void linesAsTheRegisterGetsThem_data()
    {
        using namespace SellFixtures;
        QTest::addColumn<QList<LineRow>>("lines");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("portions of one dish merge")
            << QList<LineRow>{{.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000, .discount = 10,
                               .receiptDiscount = 5, .createdAt = 1},
                              {.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000, .discount = 10,
                               .receiptDiscount = 5, .createdAt = 2},
                              {.menu = Soup, .price = 1000, .quantity = 2, .total = 2000, .menuPrice = 2000,
                               .discount = 20, .receiptDiscount = 10, .createdAt = 3},
                              {.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000, .createdAt = 4,
                               .deletedAt = 5}}
            << QStringList{"Суп 1000x4=4000 -60 menu4000 po1"};
        // 1000 does not divide by 3: two portions at 333 and one at 334, the
        // discount shared by their totals (666/1000 of 200 is 133.2).
        QTest::newRow("1000 over three portions")
            << QList<LineRow>{{.menu = Soup, .price = 400, .total = 334, .menuPrice = 400, .discount = 66,
                               .createdAt = 1},
                              {.menu = Soup, .price = 400, .total = 333, .menuPrice = 400, .discount = 67,
                               .createdAt = 2},
                              {.menu = Soup, .price = 400, .total = 333, .menuPrice = 400, .discount = 67,
                               .createdAt = 3}}
            << QStringList{"Суп 333x2=666 -133 menu1200 po1", "Суп 334x1=334 -67 menu1200 po1"};
        QTest::newRow("one dish at two prices")
            << QList<LineRow>{{.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000, .createdAt = 1},
                              {.menu = Soup, .price = 900, .total = 900, .menuPrice = 1000, .createdAt = 2},
                              {.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000, .createdAt = 3}}
            << QStringList{"Суп 1000x2=2000 -0 menu2000 po1", "Суп 900x1=900 -0 menu1000 po1"};
        QTest::newRow("marked bottles stay apart")
            << QList<LineRow>{{.menu = Beer, .price = 15000, .total = 15000, .menuPrice = 15000,
                               .markcode = "0104600000000001", .createdAt = 1},
                              {.menu = Beer, .price = 15000, .total = 15000, .menuPrice = 15000,
                               .markcode = "0104600000000002", .createdAt = 2}}
            << QStringList{"Пиво 15000x1=15000 -0 menu15000 po33 [0104600000000001]",
                           "Пиво 15000x1=15000 -0 menu15000 po33 [0104600000000002]"};
        QTest::newRow("recipe-changed dishes stay apart")
            << QList<LineRow>{{.menu = Pizza, .price = 60000, .total = 60000, .recipeChange = true, .recipe = 9,
                               .createdAt = 1},
                              {.menu = Pizza, .price = 60000, .total = 60000, .recipeChange = true, .recipe = 9,
                               .createdAt = 2}}
            << QStringList{"Пицца(Большая) 60000x1=60000 -0 menu0 po0", "Пицца(Большая) 60000x1=60000 -0 menu0 po0"};
        // The recipe's id is on two rows; the sums count each line once.
        QTest::newRow("a recipe sent twice counts once")
            << QList<LineRow>{{.menu = Pizza, .price = 60000, .total = 60000, .recipe = 9, .createdAt = 1},
                              {.menu = Pizza, .price = 60000, .total = 60000, .recipe = 9, .createdAt = 2}}
            << QStringList{"Пицца(Большая) 60000x2=120000 -0 menu0 po0"};
        // 352.71 x 0.35 is 123.4485: 0.01 and 0.34 at 352.70 make 3.53 + 119.92;
        // the discount of 100 shared 353/12345 is 2.86.
        QTest::newRow("a weighed line splits")
            << QList<LineRow>{{.menu = Cheese, .price = 35271, .quantity = 0.35, .total = 12345, .menuPrice = 12345,
                               .discount = 60, .receiptDiscount = 40, .createdAt = 1}}
            << QStringList{"Сыр 35270x0.01=353 -2 menu12345 po1", "Сыр 35270x0.34=11992 -98 menu12345 po1"};
        QTest::newRow("weighed lines stay apart and whole when exact")
            << QList<LineRow>{{.menu = Cheese, .price = 20000, .quantity = 0.5, .total = 10000, .createdAt = 1},
                              {.menu = Cheese, .price = 20000, .quantity = 0.5, .total = 10000, .createdAt = 2}}
            << QStringList{"Сыр 20000x0.5=10000 -0 menu0 po1", "Сыр 20000x0.5=10000 -0 menu0 po1"};
        QTest::newRow("groups in the order of their first line")
            << QList<LineRow>{{.menu = Pizza, .price = 60000, .total = 60000, .createdAt = 5},
                              {.menu = Soup, .price = 1000, .total = 1000, .createdAt = 2},
                              {.menu = Beer, .price = 15000, .total = 15000, .markcode = "0104600000000003",
                               .createdAt = 3},
                              {.menu = Soup, .price = 1000, .total = 1000, .createdAt = 9}}
            << QStringList{"Суп 1000x2=2000 -0 menu0 po1", "Пиво 15000x1=15000 -0 menu0 po33 [0104600000000003]",
                           "Пицца 60000x1=60000 -0 menu0 po0"};
        QTest::newRow("a receipt without lines") << QList<LineRow>{} << QStringList{};
    }
    void linesAsTheRegisterGetsThem()
    {
        QFETCH(QList<LineRow>, lines);
        QFETCH(QStringList, expected);
        const QString receipt = caseReceipt();
        QVERIFY(addLines(receipt, lines));
        // Lines of another receipt never join.
        QVERIFY(SellFixtures::addLine(m_db->db(), {.uuid = receipt + "-other", .receipt = receipt + "-other",
                                                   .menu = SellFixtures::Soup, .price = 1000, .total = 1000}));

        Kkt::SellTask task;
        task.receipt = receiptOf(receipt);
        QVERIFY(load(task));

        QCOMPARE(describe(task.items), expected);
        QVERIFY(task.payments.isEmpty());
        QVERIFY(task.preItems.isEmpty());
    }

    // Every field of a marked line, its code's earliest check and the
    // integrator flag copied from the task.
    void aMarkedLineCarriesItsCheck()
    {
        const QString receipt = QStringLiteral("receipt-marked-fields");
        const QString code = QStringLiteral("0104600000000010\x1d" "91EE06");
        QVERIFY(SellFixtures::addCheck(m_db->db(), "req-2", "2026-12-01T10:00:02", code, "inst-2", "ver-2"));
        QVERIFY(SellFixtures::addCheck(m_db->db(), "req-1", "2026-12-01T10:00:01", code));
        QVERIFY(SellFixtures::addCheck(m_db->db(), "req-0", "2026-12-01T09:00:00", "another code", "inst-0", "v0"));
        QVERIFY(addLines(receipt, {{.menu = SellFixtures::Beer, .price = 15000, .total = 14000, .menuPrice = 15000,
                                    .discount = 1000, .markcode = code}}));

        Kkt::SellTask task;
        task.receipt = receiptOf(receipt);
        task.isMarkingByIntegrator = true;
        QVERIFY(load(task));

        QCOMPARE(task.items.size(), 1);
        QCOMPARE(task.items.first()->type, int(Kkt::IItem::ReceiptItemKind));
        const auto *line = static_cast<const Kkt::ReceiptItem *>(task.items.first());
        QCOMPARE(line->name, QStringLiteral("Пиво"));
        QCOMPARE(line->price, 14000);
        QCOMPARE(line->total, 14000);
        QCOMPARE(line->quantity, 1.0);
        QCOMPARE(line->isBulk, false);
        QCOMPARE(line->markcode, code);
        QCOMPARE(line->measurementCode, 796);
        QCOMPARE(line->vat, QStringLiteral("vat20"));
        QCOMPARE(line->menuPrice, 15000);
        QCOMPARE(line->totalDiscount, 1000);
        QCOMPARE(line->recipeName, QString());
        QCOMPARE(line->paymentObject, 33);
        QCOMPARE(line->reqId, QStringLiteral("req-1"));
        QCOMPARE(line->reqTimestamp, QStringLiteral("2026-12-01T10:00:01"));
        QCOMPARE(line->clInst, QStringLiteral("inst-2"));
        QCOMPARE(line->clVersion, QStringLiteral("ver-2"));
        QCOMPARE(line->isMarkingByIntegrator, true);
        QCOMPARE(line->industryAttribute(),
                 QStringLiteral("UUID=req-1&Time=2026-12-01T10:00:01&Inst=inst-2&Ver=ver-2"));
        QCOMPARE(task.codes(), QList<QByteArray>{code.toLocal8Bit()});
    }

    void paymentsByKind_data()
    {
        QTest::addColumn<QList<QList<int>>>("payments");
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("expected");

        using namespace SellFixtures;
        // {payment type, amount, deleted}
        QTest::newRow("cash and card with change") << QList<QList<int>>{{Cash, 500, 0}, {Card, 300, 0}} << 200
                                                   << QStringList{"0:700", "1:300"};
        QTest::newRow("two cash payments and change") << QList<QList<int>>{{Cash, 200, 0}, {Cash, 300, 0}} << 50
                                                      << QStringList{"0:550"};
        QTest::newRow("two electronic kinds") << QList<QList<int>>{{Card, 300, 0}, {Qr, 200, 0}} << 0
                                              << QStringList{"1:200", "1:300"};
        QTest::newRow("change without cash is not counted") << QList<QList<int>>{{Card, 300, 0}} << 100
                                                            << QStringList{"1:300"};
        QTest::newRow("a deleted payment is left out") << QList<QList<int>>{{Cash, 500, 0}, {Cash, 100, 1}} << 0
                                                       << QStringList{"0:500"};
        QTest::newRow("an unknown payment type is electronic") << QList<QList<int>>{{77, 100, 0}} << 0
                                                               << QStringList{"1:100"};
        QTest::newRow("no payments") << QList<QList<int>>{} << 0 << QStringList{};
    }
    void paymentsByKind()
    {
        QFETCH(QList<QList<int>>, payments);
        QFETCH(int, change);
        QFETCH(QStringList, expected);
        const QString receipt = caseReceipt();
        for (int n = 0; n < payments.size(); ++n) {
            const QList<int> &p = payments.at(n);
            QVERIFY(SellFixtures::addPayment(m_db->db(), QStringLiteral("%1-pay-%2").arg(receipt).arg(n), receipt,
                                             p.at(0), p.at(1), p.at(2) ? QVariant(1700000000) : QVariant()));
        }
        QVERIFY(SellFixtures::addPayment(m_db->db(), receipt + "-other-pay", receipt + "-other", SellFixtures::Cash,
                                         999));

        Kkt::SellTask task;
        task.receipt = receiptOf(receipt);
        task.change = change;
        QVERIFY(load(task));

        QCOMPARE(describe(task.payments), expected);
    }

    // A return names the sale it returns by that sale's fiscal sign, before
    // every line; codes() skips the attribute.
    void returnedSaleSign_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withBase");
        QTest::addColumn<QVariant>("sign");
        QTest::addColumn<bool>("print");
        QTest::addColumn<QStringList>("expected");

        const QString line = QStringLiteral("Пиво 15000x1=15000 -0 menu0 po33 [0104600000000020]");
        const QString line2 = QStringLiteral("Пиво 15000x1=15000 -0 menu0 po33 [0104600000000021]");
        QTest::newRow("a return of a fiscalised sale") << Receipt::TYPE_RETURN << true << QVariant("7734561280")
                                                       << true
                                                       << QStringList{"additionalAttribute=7734561280", line, line2};
        QTest::newRow("sent electronically only") << Receipt::TYPE_RETURN << true << QVariant("7734561280") << false
                                                  << QStringList{"additionalAttribute=7734561280 unprinted", line,
                                                                 line2};
        QTest::newRow("a sale") << Receipt::TYPE_FULL << false << QVariant() << true << QStringList{line, line2};
        QTest::newRow("a return of a sale never fiscalised") << Receipt::TYPE_RETURN << true << QVariant() << true
                                                             << QStringList{line, line2};
        QTest::newRow("a return of a sale without a sign") << Receipt::TYPE_RETURN << true << QVariant("") << true
                                                           << QStringList{line, line2};
    }
    void returnedSaleSign()
    {
        QFETCH(QString, type);
        QFETCH(bool, withBase);
        QFETCH(QVariant, sign);
        QFETCH(bool, print);
        QFETCH(QStringList, expected);
        const QString receipt = caseReceipt();
        const QString sale = receipt + "-sale";
        if (sign.isValid())
            QVERIFY(SellFixtures::addFiscal(m_db->db(), receipt + "-fiscal", sale, sign));
        QVERIFY(addLines(receipt, {{.menu = SellFixtures::Beer, .price = 15000, .total = 15000,
                                    .markcode = "0104600000000020", .createdAt = 1},
                                   {.menu = SellFixtures::Beer, .price = 15000, .total = 15000,
                                    .markcode = "0104600000000021", .createdAt = 2}}));

        Kkt::SellTask task;
        task.receipt = receiptOf(receipt, type);
        if (withBase)
            task.baseReceipt = receiptOf(sale);
        task.isPrint = print;
        QVERIFY(load(task));

        QCOMPARE(describe(task.items), expected);
        QCOMPARE(task.codes(), (QList<QByteArray>{"0104600000000020", "0104600000000021"}));
        QCOMPARE(task.getNameTask(), type == Receipt::TYPE_RETURN ? QStringLiteral("SellReturn")
                                                                  : QStringLiteral("Sell"));
    }

    void orderNumberHeader_data()
    {
        QTest::addColumn<QString>("orderNumber");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("order 42") << "42" << QStringList{"\n 0 0", "ЗАКАЗ №42 1 1", "\n 0 0"};
        QTest::newRow("not printed") << QString() << QStringList{};
    }
    void orderNumberHeader()
    {
        QFETCH(QString, orderNumber);
        QFETCH(QStringList, expected);

        Kkt::SellTask task;
        task.receipt = receiptOf(caseReceipt());
        task.orderNumber = orderNumber;
        QVERIFY(load(task));

        QStringList header;
        for (const Printing::Primitive *primitive : std::as_const(task.preItems)) {
            QCOMPARE(primitive->type, int(Printing::Primitive::TextKind));
            const auto *text = static_cast<const Printing::Text *>(primitive);
            QCOMPARE(text->alignment, Qt::AlignHCenter | Qt::AlignVCenter);
            header << QStringLiteral("%1 %2 %3").arg(text->text).arg(int(text->doubleWidth)).arg(int(text->doubleHeight));
        }
        QCOMPARE(header, expected);
        QVERIFY(task.postItems.isEmpty());
    }

    void theTaskIsAJournaledSale_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("sale") << Receipt::TYPE_FULL << "Sell";
        QTest::newRow("return") << Receipt::TYPE_RETURN << "SellReturn";
        QTest::newRow("any other word") << "correction" << "Sell";
        QTest::newRow("no word") << QString() << "Sell";
    }
    void theTaskIsAJournaledSale()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        Kkt::SellTask task;
        task.receipt.type = type;
        QCOMPARE(task.type, int(Kkt::ITask::Sell));
        QCOMPARE(task.type, 8);
        QVERIFY(task.isJournal);
        QCOMPARE(task.getNameTask(), name);
    }

    // The payments come first; a failing read of the lines fails the answer
    // and leaves the payments loaded.
    void aFailedReadFailsTheAnswer()
    {
        const QString receipt = QStringLiteral("receipt-failing");
        QVERIFY(SellFixtures::addPayment(m_db->db(), receipt + "-pay", receipt, SellFixtures::Cash, 500));
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item RENAME TO receipt_item_away")));

        Kkt::SellTask task;
        task.receipt = receiptOf(receipt);
        QFuture<void> loaded = task.init();
        QVERIFY(TestSupport::waitFor(loaded));
        bool failed = false;
        try {
            loaded.waitForFinished();
        } catch (const DBException &) {
            failed = true;
        }
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item_away RENAME TO receipt_item")));

        QVERIFY(failed);
        QCOMPARE(describe(task.payments), QStringList{"0:500"});
        QVERIFY(task.items.isEmpty());
    }
};

QTEST_MAIN(tst_SellTask)
#include "tst_selltask.moc"
