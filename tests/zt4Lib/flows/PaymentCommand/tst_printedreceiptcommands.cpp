#include "flows/PaymentCommand/MarkAsPaidCommand.h"
#include "flows/PaymentCommand/PrintCancelReceiptKktCommand.h"
#include "flows/PaymentCommand/TryCloseOrderCommand.h"
#include "support/PaymentCommandTestCase.h"
#include "support/RecordingFiscalService.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QString receiptOf(int n)
{
    return TestSupport::fixtureUuid('r', n);
}

QString paymentOf(int n)
{
    return TestSupport::fixtureUuid('p', n);
}

const QVariantMap kPrinted{{"is_printed", 1}, {"is_fiscal", 1}};
const QVariantMap kPaid{{"is_printed", 1}, {"is_fiscal", 1}, {"is_paid", 1}, {"closed_at", 1700000050}};
const QVariantMap kReturn{{"type", "return"}, {"is_printed", 1}};

} // namespace

// The steps that finish a receipt printed in advance: marking it paid,
// closing the order, and cancelling it with a return on the register.
class TestPrintedReceiptCommands : public QObject, public PaymentCommandTestCase
{
    Q_OBJECT

    bool paid(int receipt) const { return column("receipt", "is_paid", receiptOf(receipt)).toInt() == 1; }
    qint64 closedAt(int receipt) const { return column("receipt", "closed_at", receiptOf(receipt)).toLongLong(); }
    qint64 deletedAt(int payment) const { return column("receipt_payment", "deleted_at", paymentOf(payment)).toLongLong(); }


private Q_SLOTS:
    void init() { QVERIFY(setUpOrder()); }
    void cleanup() { drop(); }

    // Which receipts get paid: printed sale receipts not yet paid; a return
    // receipt never; a paid one is neither marked again nor reopened.
    void markAsPaid_data()
    {
        QTest::addColumn<QString>("receiptUuid");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QStringList>("answer");

        QTest::newRow("every printed unpaid receipt") << QString() << QList<int>{1, 2} << QStringList();
        QTest::newRow("one named") << receiptOf(2) << QList<int>{2} << QStringList();
        QTest::newRow("a paid one named") << receiptOf(3) << QList<int>{} << QStringList();
        QTest::newRow("a return receipt named") << receiptOf(4) << QList<int>{} << QStringList();
        QTest::newRow("no such receipt") << receiptOf(9) << QList<int>{}
                                         << QStringList{"Чек не найден", receiptOf(9)};
    }

    void markAsPaid()
    {
        QFETCH(QString, receiptUuid);
        QFETCH(QList<int>, marked);
        QFETCH(QStringList, answer);
        QVERIFY(addReceipt(receiptOf(1), kPrinted));
        QVERIFY(addReceipt(receiptOf(2), kPrinted));
        QVERIFY(addReceipt(receiptOf(3), kPaid));
        QVERIFY(addReceipt(receiptOf(4), kReturn));
        QVERIFY(addReceipt(receiptOf(5), {{"is_printed", 1}, {"deleted_at", 1700000010}}));
        QVERIFY(addReceipt(receiptOf(6)));

        auto command = PaymentCommandTestCase::command<MarkAsPaidCommand>({{"receiptUuid", receiptUuid}});
        QCOMPARE(command->getName(), QStringLiteral("markAsPaidCommand"));
        QCOMPARE(answered(command->up()), answer);
        for (int n = 1; n <= 6; ++n) {
            const bool wasPaid = n == 3;
            QCOMPARE(paid(n), wasPaid || marked.contains(n));
        }
        if (marked.size() == 2)
            QCOMPARE(closedAt(1), closedAt(2));

        QCOMPARE(answered(command->down()), QStringList());
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(paid(n), n == 3);
        QCOMPARE(closedAt(3), 1700000050);
        QCOMPARE(closedAt(1), 0);
    }

    // The order closes only when no sale receipt is left unpaid; down()
    // brings the row back, and the environment follows while it holds the order.
    void tryCloseOrder_data()
    {
        QTest::addColumn<bool>("secondUnpaid");
        QTest::addColumn<bool>("closes");
        QTest::newRow("last receipt paid") << false << true;
        QTest::newRow("a receipt still unpaid") << true << false;
    }

    void tryCloseOrder()
    {
        QFETCH(bool, secondUnpaid);
        QFETCH(bool, closes);
        QVERIFY(addReceipt(receiptOf(1), kPaid));
        QVERIFY(addReceipt(receiptOf(2), secondUnpaid ? kPrinted : kPaid));
        QVERIFY(addReceipt(receiptOf(3), {{"is_paid", 0}, {"deleted_at", 1700000010}}));
        QSignalSpy changed(&env().order, &PrivateEnvVariable::changed);

        auto command = PaymentCommandTestCase::command<TryCloseOrderCommand>();
        QCOMPARE(command->getName(), QStringLiteral("tryCloseOrderCommand"));
        QCOMPARE(answered(command->up()), QStringList());
        QCOMPARE(column("order", "is_closed", kOrder).toInt() == 1, closes);
        QCOMPARE(column("order", "is_paid", kOrder).toInt() == 1, closes);
        QCOMPARE(env().order.value().is_closed, closes);
        QCOMPARE(changed.size(), closes ? 1 : 0);

        QCOMPARE(answered(command->down()), QStringList());
        QCOMPARE(column("order", "is_closed", kOrder).toInt(), 0);
        QCOMPARE(column("order", "closed_at", kOrder).toLongLong(), 0);
        QVERIFY(!env().order.value().is_closed);
    }

    // Without a current order nothing is written as an order.
    void tryCloseWithoutOrderWritesNothing()
    {
        env().order.set(Order());
        auto command = PaymentCommandTestCase::command<TryCloseOrderCommand>();
        QCOMPARE(answered(command->up()), (QStringList{"Заказ не найден", ""}));
        QCOMPARE(scalar("SELECT COUNT(*) FROM `order` WHERE uuid = ''").toInt(), 0);
        QCOMPARE(answered(command->down()), QStringList());
    }

    // One return per cancelled receipt, against the receipt itself; the
    // receipt flagged for correction and its payments soft-deleted, both
    // queued, the receipt first. A paid receipt is refused.
    void cancel_data()
    {
        QTest::addColumn<QString>("receiptUuid");
        QTest::addColumn<QStringList>("returns");
        QTest::addColumn<QStringList>("answer");

        QTest::newRow("every printed unpaid receipt")
            << QString()
            << QStringList{"return " + receiptOf(1) + " on " + receiptOf(1) + " correction",
                           "return " + receiptOf(2) + " on " + receiptOf(2) + " correction"}
            << QStringList();
        QTest::newRow("one named") << receiptOf(2)
                                   << QStringList{"return " + receiptOf(2) + " on " + receiptOf(2) + " correction"}
                                   << QStringList();
        QTest::newRow("a paid one named") << receiptOf(3) << QStringList()
                                          << QStringList{"Чек уже оплачен", "Оплаченный чек отменяется возвратом"};
        QTest::newRow("a return receipt named") << receiptOf(4) << QStringList() << QStringList();
    }

    void cancel()
    {
        QFETCH(QString, receiptUuid);
        QFETCH(QStringList, returns);
        QFETCH(QStringList, answer);
        QVERIFY(withRegister());
        QVERIFY(addReceipt(receiptOf(1), kPrinted));
        QVERIFY(addReceipt(receiptOf(2), kPrinted));
        QVERIFY(addReceipt(receiptOf(3), kPaid));
        QVERIFY(addReceipt(receiptOf(4), kReturn));
        QVERIFY(addPayment(paymentOf(1), receiptOf(1), 1, 300));
        QVERIFY(addPayment(paymentOf(2), receiptOf(2), 1, 400));
        QVERIFY(addPayment(paymentOf(3), receiptOf(2), 2, 500));
        QVERIFY(addPayment(paymentOf(4), receiptOf(3), 1, 600));
        RecordingFiscalService fiscal;
        AppServices services = core().services();
        services.fiscalKktService = &fiscal;

        auto command = PaymentCommandTestCase::command<PrintCancelReceiptKktCommand>(
            {{"receiptUuid", receiptUuid}, {"isCorrection", true}}, &services);
        QCOMPARE(command->getName(), QStringLiteral("printFiskalReturnReceiptKktCommand"));
        QCOMPARE(answered(command->up()), answer);
        QCOMPARE(fiscal.calls(), returns);

        const bool second = returns.size() >= 1;
        const bool first = returns.size() == 2;
        QCOMPARE(column("receipt", "waiting_correction", receiptOf(2)).toInt() == 1, second);
        QCOMPARE(column("receipt", "is_printed", receiptOf(2)).toInt() == 0, second);
        QCOMPARE(column("receipt", "waiting_correction", receiptOf(1)).toInt() == 1, first);
        QCOMPARE(deletedAt(2) > 0, second);
        QCOMPARE(deletedAt(3) > 0, second);
        QCOMPARE(deletedAt(1) > 0, first);
        QCOMPARE(deletedAt(4), 0);
        QVERIFY(!column("receipt", "waiting_correction", receiptOf(3)).toBool());
        if (second) {
            const QList<QJsonObject> receipts = queued("receipt");
            QCOMPARE(receipts.last().value("uuid").toString(), receiptOf(2));
            QCOMPARE(receipts.last().value("waiting_correction").toBool(), true);
            QVERIFY(!receipts.last().contains("total_amount"));
            QCOMPARE(queued("receipt_payment").size(), first ? 3 : 2);
            QCOMPARE(rows("SELECT name FROM sync WHERE name LIKE 'receipt%' ORDER BY rowid").first(),
                     QStringLiteral("receipt"));
        } else {
            QCOMPARE(queued("receipt").size() + queued("receipt_payment").size(), 0);
        }

        // The register's return stands: down() brings no payment back.
        QCOMPARE(answered(command->down()), QStringList());
        QCOMPARE(deletedAt(2) > 0, second);
    }

    // A failure on the register at the second receipt, or its work dropped
    // unanswered there: the first stays cancelled, the second untouched;
    // nothing of it is queued.
    void cancelStopsAtTheFailingReceipt_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QStringList>("failure");
        QTest::newRow("register fails") << false << QStringList{"ККТ не отвечает", ""};
        QTest::newRow("register drops it") << true << QStringList{"ККТ не подключен", "Проверьте ККТ"};
    }

    void cancelStopsAtTheFailingReceipt()
    {
        QFETCH(bool, dropped);
        QFETCH(QStringList, failure);
        QVERIFY(withRegister());
        QVERIFY(addReceipt(receiptOf(1), kPrinted));
        QVERIFY(addReceipt(receiptOf(2), kPrinted));
        QVERIFY(addPayment(paymentOf(1), receiptOf(1), 1, 300));
        QVERIFY(addPayment(paymentOf(2), receiptOf(2), 1, 400));
        RecordingFiscalService fiscal;
        if (dropped)
            fiscal.dropFrom(2);
        else
            fiscal.failFrom(2);
        AppServices services = core().services();
        services.fiscalKktService = &fiscal;

        auto command = PaymentCommandTestCase::command<PrintCancelReceiptKktCommand>({{"isCorrection", true}}, &services);
        QCOMPARE(answered(command->up()), failure);
        QCOMPARE(fiscal.calls().size(), 2);
        const QString cancelled = fiscal.calls().at(0).section(' ', 1, 1);
        const QString failed = fiscal.calls().at(1).section(' ', 1, 1);
        QCOMPARE(column("receipt", "waiting_correction", cancelled).toInt(), 1);
        QCOMPARE(column("receipt", "waiting_correction", failed).toInt(), 0);
        QCOMPARE(column("receipt", "is_printed", failed).toInt(), 1);
        QCOMPARE(queued("receipt").size(), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM receipt_payment WHERE deleted_at IS NULL").toInt(), 1);
    }

    // No register on the terminal: refused whatever there is to cancel.
    void cancelWithoutRegister()
    {
        QVERIFY(addReceipt(receiptOf(1), kPrinted));
        auto command = PaymentCommandTestCase::command<PrintCancelReceiptKktCommand>({{"isCorrection", true}});
        QCOMPARE(answered(command->up()), (QStringList{"ККТ не подключен", "Проверьте ККТ"}));
        QCOMPARE(column("receipt", "is_printed", receiptOf(1)).toInt(), 1);
    }
};

QTEST_MAIN(TestPrintedReceiptCommands)
#include "tst_printedreceiptcommands.moc"
