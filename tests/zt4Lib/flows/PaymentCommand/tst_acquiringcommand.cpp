#include "flows/PaymentCommand/AcquiringCommand.h"
#include "services/acquiring/AcquiringException.h"
#include "support/PaymentCommandTestCase.h"

#include "AcquiringLedger.h"
#include "SberTerminalStandin.h"

#include <QTest>

namespace {

constexpr int kCash = 1;
constexpr int kCard = 2;

QString receiptOf(int n)
{
    return TestSupport::fixtureUuid('r', n);
}

QString paymentOf(int n)
{
    return TestSupport::fixtureUuid('p', n);
}

} // namespace

// Card charges of a sale through the core's acquiring service and a Sber
// terminal on 127.0.0.1 that keeps a ledger: what the customer's card saw,
// what the payment rows and receipts hold after each step, and refunds.
class TestAcquiringCommand : public QObject, public PaymentCommandTestCase
{
    Q_OBJECT

    std::unique_ptr<SberTerminalStandin> m_terminal;
    std::unique_ptr<AcquiringLedger> m_ledger;

    // Two unpaid receipts: card 700 on the first; card 300 and cash 200 on the second.
    bool twoReceipts()
    {
        return addReceipt(receiptOf(1)) && addReceipt(receiptOf(2)) && addPayment(paymentOf(1), receiptOf(1), kCard, 700)
               && addPayment(paymentOf(2), receiptOf(2), kCard, 300) && addPayment(paymentOf(3), receiptOf(2), kCash, 200);
    }

    QString systemUuid(int payment) const { return column("receipt_payment", "system_uuid", paymentOf(payment)).toString(); }
    bool paid(int receipt) const { return column("receipt", "is_paid", receiptOf(receipt)).toInt() == 1; }
    qint64 closedAt(int receipt) const { return column("receipt", "closed_at", receiptOf(receipt)).toLongLong(); }

    static QStringList failure(AcquiringError code)
    {
        const AcquiringException e(code);
        return {e.message(), e.description()};
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpOrder());
        m_ledger = std::make_unique<AcquiringLedger>();
        m_terminal = std::make_unique<SberTerminalStandin>();
        QVERIFY(m_terminal->listen());
        QVERIFY(addCardTerminal(m_terminal->port(), kCard));
    }

    void cleanup()
    {
        drop();
        m_terminal.reset();
        m_ledger.reset();
    }

    // Every card payment is charged once, its system uuid stored; cash goes
    // past the terminal; down() refunds first to last and clears them again.
    void chargesThenRefunds()
    {
        QVERIFY(twoReceipts());
        m_terminal->setResponder(m_ledger->sber());
        auto acquiring = command<AcquiringCommand>({{"receiptUuid", ""}});
        QCOMPARE(acquiring->getName(), QStringLiteral("acquiringCommand"));

        QCOMPARE(answered(acquiring->up()), QStringList());
        QCOMPARE(m_ledger->lines(), (QStringList{"charge 700", "charge 300"}));
        const QList<AcquiringLedger::Entry> charges = m_ledger->entries();
        QCOMPARE(systemUuid(1), charges.at(0).reference);
        QCOMPARE(systemUuid(2), charges.at(1).reference);
        QCOMPARE(systemUuid(3), QString());
        QVERIFY(paid(1) && paid(2));
        QVERIFY(closedAt(1) > 0 && closedAt(2) > 0);

        QCOMPARE(answered(acquiring->down()), QStringList());
        QCOMPARE(m_ledger->lines(), (QStringList{"charge 700", "charge 300", "refund 700", "refund 300"}));
        QCOMPARE(m_ledger->net(), 0);
        for (int payment : {1, 2, 3})
            QCOMPARE(systemUuid(payment), QString());
        QVERIFY(!paid(1) && !paid(2));
        QCOMPARE(closedAt(1), 0);
    }

    // A declined charge sends back what this run took before it, and only
    // then answers; a later down() has nothing left to refund.
    void declinedChargeRefundsTheEarlierOnes()
    {
        QVERIFY(twoReceipts());
        int purchases = 0;
        m_terminal->setResponder(m_ledger->sber([&purchases](const QByteArray &operation, int) {
            return operation == "PUR" && ++purchases == 2;
        }));
        auto acquiring = command<AcquiringCommand>({{"receiptUuid", ""}});

        QCOMPARE(answered(acquiring->up()), failure(PaymentFailed));
        QCOMPARE(m_ledger->lines(), (QStringList{"charge 700", "refund 700"}));
        QCOMPARE(systemUuid(1), QString());
        QVERIFY(!paid(1) && !paid(2));

        QCOMPARE(answered(acquiring->down()), QStringList());
        QCOMPARE(m_ledger->net(), 0);
        QCOMPARE(m_ledger->entries().size(), 2);
    }

    // A named receipt is charged alone; the stored charge survives a crash
    // before the command's end because it is written with its answer.
    void namedReceiptIsChargedAlone()
    {
        QVERIFY(twoReceipts());
        m_terminal->setResponder(m_ledger->sber());
        auto acquiring = command<AcquiringCommand>({{"receiptUuid", receiptOf(2)}});
        QCOMPARE(answered(acquiring->up()), QStringList());
        QCOMPARE(m_ledger->lines(), QStringList{"charge 300"});
        QCOMPARE(systemUuid(1), QString());
        QCOMPARE(systemUuid(2), m_ledger->entries().at(0).reference);
        QVERIFY(!paid(1) && paid(2));
    }

    // Cash only: nothing reaches the terminal, the receipt is still paid.
    void cashOnlyMarksPaidWithoutCharging()
    {
        QVERIFY(addReceipt(receiptOf(1)) && addPayment(paymentOf(1), receiptOf(1), kCash, 500));
        m_terminal->setResponder(m_ledger->sber());
        auto acquiring = command<AcquiringCommand>({{"receiptUuid", ""}});
        QCOMPARE(answered(acquiring->up()), QStringList());
        QVERIFY(paid(1));
        QCOMPARE(m_terminal->requests().size(), 0);
        QCOMPARE(answered(acquiring->down()), QStringList());
        QVERIFY(!paid(1));
        QCOMPARE(m_terminal->requests().size(), 0);
    }
};

QTEST_MAIN(TestAcquiringCommand)
#include "tst_acquiringcommand.moc"
