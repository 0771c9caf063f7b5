#include "app/AppCore.h"
#include "flows/FlowFactory.h"
#include "flows/PaymentCommand/OutOfTouchQuestion.h"
#include "services/contact/ContactWatch.h"
#include "services/restore/RestoredCopy.h"
#include "services/acquiring/AcquiringException.h"
#include "support/PaymentCommandTestCase.h"
#include "support/SellFixtures.h"

#include "AcquiringLedger.h"
#include "SberTerminalStandin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

constexpr int kCash = SellFixtures::Cash;
constexpr int kCard = SellFixtures::Card;
constexpr int kProgramme = 3;

const QString kReceipt = TestSupport::fixtureUuid('r', 1);
const QString kPayment = TestSupport::fixtureUuid('p', 1);
const QString kLine = TestSupport::fixtureUuid('i', 1);

QJsonObject paying(int typeId, const QString &type, int value, const QString &receipt = kReceipt)
{
    const QJsonObject payment{{"typeId", typeId}, {"type", type}, {"enableFiskal", true}, {"value", value}};
    return {{"payment", QJsonArray{payment}}, {"receiptUuid", receipt}};
}

} // namespace

// A receipt printed in advance under the "intent" schema, paid or cancelled
// through the core on a real database: in cash, by card on a terminal that
// keeps a ledger, refused, and cancelled on a simulated register.
class TestPrintedReceiptFlows : public QObject, public PaymentCommandTestCase
{
    Q_OBJECT

    std::unique_ptr<SberTerminalStandin> m_terminal;
    std::unique_ptr<AcquiringLedger> m_ledger;

    bool paid() const { return column("receipt", "is_paid", kReceipt).toInt() == 1; }
    bool orderClosed() const { return column("order", "is_closed", kOrder).toInt() == 1; }
    int balance() const { return scalar("SELECT bonus_balance FROM client WHERE uuid = ?", {kClient}).toInt(); }
    // Changes of the payment's own tables (the terminal's settings are queued too).
    int paymentChanges() const
    {
        return scalar("SELECT COUNT(*) FROM sync WHERE name IN "
                      "('order', 'receipt', 'receipt_payment', 'receipt_item', 'receipt_fiscal', 'client')")
            .toInt();
    }

    void addTerminal()
    {
        m_terminal = std::make_unique<SberTerminalStandin>();
        QVERIFY(m_terminal->listen());
        QVERIFY(addCardTerminal(m_terminal->port(), kCard));
    }


private Q_SLOTS:
    void initTestCase()
    {
        const QStringList names = FlowFactory::names();
        QVERIFY(names.contains("printed_receipt_payment_flow"));
        QVERIFY(names.contains("printed_receipt_cancel_flow"));
    }

    void init()
    {
        QVERIFY(setUpOrder(kClient));
        // Every step waits for its own work only: two threads carry a whole payment.
        QThreadPool::globalInstance()->setMaxThreadCount(2);
        QVERIFY(SellFixtures::addReferences(db()));
        QVERIFY(addDiscount(kProgramme, "client_bonus", 500));
        QVERIFY(addClient(kClient, 200, kProgramme));
        QVERIFY(addReceipt(kReceipt, {{"is_printed", 1}, {"is_fiscal", 1}}));
        QVERIFY(addItem(kLine, kReceipt, 10000));
        m_ledger = std::make_unique<AcquiringLedger>();
    }

    void cleanup()
    {
        drop();
        m_terminal.reset();
        m_ledger.reset();
    }

    // Paid in cash or by card: the receipt paid, the order closed, the
    // client's 5 % earned, the outcome queued; the card charged once.
    void payment_data()
    {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("ledger");
        QTest::newRow("cash, marked paid") << kCash << "cash" << QStringList();
        QTest::newRow("card, charged on the terminal") << kCard << "cashless" << QStringList{"charge 10000"};
    }

    void payment()
    {
        QFETCH(int, typeId);
        QFETCH(QString, type);
        QFETCH(QStringList, ledger);
        addTerminal();
        m_terminal->setResponder(m_ledger->sber());
        QVERIFY(addPayment(kPayment, kReceipt, typeId, 10000));

        QCOMPARE(dispatch("printed_receipt_payment_flow", paying(typeId, type, 10000)), QVariantList());
        QVERIFY(paid());
        QVERIFY(orderClosed());
        QVERIFY(env().order.value().is_closed);
        QCOMPARE(balance(), 200 + 500);
        QCOMPARE(m_ledger->lines(), ledger);
        const QString systemUuid = column("receipt_payment", "system_uuid", kPayment).toString();
        QCOMPARE(systemUuid, ledger.isEmpty() ? QString() : m_ledger->entries().at(0).reference);
        QCOMPARE(queued("order").size(), 1);
        QCOMPARE(queued("receipt").size(), 1);
        QCOMPARE(queued("receipt_payment").size(), 1);
        QCOMPARE(queued("receipt_item").at(0).value("replenishment_bonus").toInt(), 500);
        QCOMPARE(queued("client").size(), 1);
    }

    // A declined card: the failed charge is undone first, nothing else ran;
    // no money moved and the receipt waits to be paid.
    void declinedCardLeavesEverythingAsItWas()
    {
        addTerminal();
        m_terminal->setResponder(m_ledger->sber([](const QByteArray &, int) { return true; }));
        QVERIFY(addPayment(kPayment, kReceipt, kCard, 10000));

        const AcquiringException declined(PaymentFailed);
        QCOMPARE(dispatch("printed_receipt_payment_flow", paying(kCard, "cashless", 10000)),
                 (QVariantList{declined.message(), ""}));
        QVERIFY(!paid());
        QVERIFY(!orderClosed());
        QCOMPARE(balance(), 200);
        QCOMPARE(m_ledger->net(), 0);
        QCOMPARE(paymentChanges(), 0);
    }

    // Out of touch with the point (messages may have been lost), the cashier is asked through the
    // core before the printed receipt is paid; "no" charges nothing.
    void outOfTouchAsksFirst()
    {
        addTerminal();
        m_terminal->setResponder(m_ledger->sber());
        QVERIFY(addPayment(kPayment, kReceipt, kCard, 10000));
        // Another terminal of the point was heard once.
        core().contactWatch()->heartbeat();
        core().contactWatch()->missed();
        QStringList asked;
        connect(&core(), &AppCore::request, this,
                [&asked](const QString &title, const QString &, const std::function<void(bool)> &answer) {
                    asked << title;
                    answer(false);
                });
        QCOMPARE(dispatch("printed_receipt_payment_flow", paying(kCard, "cashless", 10000)),
                 (QVariantList{OutOfTouchQuestion::declinedText(), QString()}));
        QCOMPARE(asked, QStringList{ContactWatch::noticeTitle()});
        QCOMPARE(m_terminal->requests().size(), 0);
        QVERIFY(!paid());
        QCOMPARE(paymentChanges(), 0);
        core().contactWatch()->caughtUp();
    }

    // On a copy of its data folder whose rows have not come back, the printed receipt is not paid:
    // the sale the copy lost may be this one.
    void restoredCopyPaysNothingYet()
    {
        addTerminal();
        m_terminal->setResponder(m_ledger->sber());
        QVERIFY(addPayment(kPayment, kReceipt, kCard, 10000));
        // The settings' mark is ahead of the database's: the folder is a copy.
        const QString mark = RestoredCopy::defaultMarkFile();
        QVERIFY(QDir().mkpath(QFileInfo(mark).absolutePath()));
        {
            QFile file(mark);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("5\n") == 2);
        }
        core().restoredCopy()->check();
        QVERIFY(core().restoredCopy()->catchingUp());
        QCOMPARE(dispatch("printed_receipt_payment_flow", paying(kCard, "cashless", 10000)),
                 (QVariantList{RestoredCopy::waitingTitle(), RestoredCopy::waitingText()}));
        QCOMPARE(m_terminal->requests().size(), 0);
        QVERIFY(!paid());
        QCOMPARE(paymentChanges(), 0);
        QVERIFY(QFile::remove(mark));
        core().restoredCopy()->check();
        QVERIFY(!core().restoredCopy()->catchingUp());
    }

    // A receipt paid already is refused before anything runs.
    void paidReceiptIsRefused()
    {
        addTerminal();
        m_terminal->setResponder(m_ledger->sber());
        QVERIFY(exec("UPDATE receipt SET is_paid = 1 WHERE uuid = ?", {kReceipt}));
        QVERIFY(addPayment(kPayment, kReceipt, kCard, 10000));
        QCOMPARE(dispatch("printed_receipt_payment_flow", paying(kCard, "cashless", 10000)),
                 (QVariantList{"Чек уже оплачен", kReceipt}));
        QCOMPARE(m_terminal->requests().size(), 0);
        QCOMPARE(balance(), 200);
        QCOMPARE(paymentChanges(), 0);
    }

    // Cancelled on the simulated register: a correction return stored with
    // the receipt, the receipt flagged, its payment soft-deleted, all queued.
    void cancelOnTheRegister()
    {
        QVERIFY(withRegister());
        QVERIFY(addPayment(kPayment, kReceipt, kCash, 10000));
        QCOMPARE(dispatch("printed_receipt_cancel_flow", {{"receiptUuid", kReceipt}, {"isCorrection", true}}),
                 QVariantList());
        QCOMPARE(column("receipt", "waiting_correction", kReceipt).toInt(), 1);
        QCOMPARE(column("receipt", "is_printed", kReceipt).toInt(), 0);
        QVERIFY(column("receipt_payment", "deleted_at", kPayment).toLongLong() > 0);
        QCOMPARE(rows("SELECT type FROM receipt_fiscal"), QStringList{"sellReturnCorrection"});
        QVERIFY(!queued("receipt").isEmpty());
        QVERIFY(!queued("receipt_fiscal").isEmpty());

        // Cancelled once: a second cancel finds nothing printed and makes no second return.
        QCOMPARE(dispatch("printed_receipt_cancel_flow", {{"receiptUuid", kReceipt}, {"isCorrection", true}}),
                 QVariantList());
        QCOMPARE(rows("SELECT type FROM receipt_fiscal"), QStringList{"sellReturnCorrection"});
    }

    void cancelRefused_data()
    {
        QTest::addColumn<bool>("hasRegister");
        QTest::addColumn<bool>("receiptPaid");
        QTest::addColumn<QVariantList>("answer");
        QTest::newRow("paid receipt") << true << true << QVariantList{"Чек уже оплачен", ""};
        QTest::newRow("no register") << false << false << QVariantList{"ККТ не подключен", ""};
    }

    void cancelRefused()
    {
        QFETCH(bool, hasRegister);
        QFETCH(bool, receiptPaid);
        QFETCH(QVariantList, answer);
        if (hasRegister)
            QVERIFY(withRegister());
        QVERIFY(exec("UPDATE receipt SET is_paid = ? WHERE uuid = ?", {receiptPaid, kReceipt}));
        QVERIFY(addPayment(kPayment, kReceipt, kCash, 10000));
        QCOMPARE(dispatch("printed_receipt_cancel_flow", {{"receiptUuid", kReceipt}, {"isCorrection", true}}), answer);
        QCOMPARE(column("receipt", "is_printed", kReceipt).toInt(), 1);
        QCOMPARE(column("receipt_payment", "deleted_at", kPayment).toLongLong(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM receipt_fiscal").toInt(), 0);
    }
};

QTEST_MAIN(TestPrintedReceiptFlows)
#include "tst_printedreceiptflows.moc"
