#include "flows/FlowFactory.h"
#include "flows/PrintPrecheckFlow.h"
#include "services/printing/PrintingException.h"
#include "support/PaymentCommandTestCase.h"
#include "support/RecordingPrintService.h"
#include "support/SellFixtures.h"

#include <QDateTime>
#include <QTest>

using Outcome = RecordingPrintService::Outcome;

namespace {
const QString kOther = QStringLiteral("0a000000-0000-4000-8000-000000000013");
} // namespace

// The pre-bill of the current order printed once, refused while printed,
// cancelled and printed again, with the print service replaced by a
// recording one; and what the environment's current order becomes.
class TestPrecheckFlows : public QObject, public PaymentCommandTestCase
{
    Q_OBJECT

    std::unique_ptr<RecordingPrintService> m_printer;

    static void route(Printing::IPrintService *printer)
    {
        FlowFactory::add(QStringLiteral("print_precheck"),
                         [printer](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
                             AppServices routed = services;
                             if (printer)
                                 routed.printService = printer;
                             return new PrintPrecheckFlow(env, routed, args);
                         });
    }

    bool printedFlag(const QString &order) const { return column("order", "is_printed_predcheck", order).toInt() == 1; }

    // The queued changes of the order table, as flag values.
    QList<bool> queuedFlags() const
    {
        QList<bool> flags;
        for (const QJsonObject &body : queued("order"))
            flags << body.value("is_printed_predcheck").toBool();
        return flags;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpOrder());
        QVERIFY(SellFixtures::addReferences(db()));
        QVERIFY(addOrder(kOther, 13));
        QVERIFY(addReceipt(TestSupport::fixtureUuid('r', 1)));
        QVERIFY(addItem(TestSupport::fixtureUuid('i', 1), TestSupport::fixtureUuid('r', 1), 1000));
        m_printer = std::make_unique<RecordingPrintService>();
        m_printer->setOutcome(0, Outcome::Printed);
        route(m_printer.get());
    }

    void cleanup()
    {
        drop();
        route(nullptr);
        m_printer.reset();
    }

    // Printed once; refused while printed; cancelled; printed again. Each
    // change is stored, queued and made the current order's.
    void printTwiceCancelReprint()
    {
        QCOMPARE(dispatch("print_precheck"), QVariantList());
        QCOMPARE(m_printer->prints().size(), 1);
        QVERIFY(m_printer->prints().at(0).lines.join('\n').contains("Предварительный счёт"));
        QVERIFY(printedFlag(kOrder));
        QVERIFY(env().order.value().is_printed_predcheck);
        QCOMPARE(queuedFlags(), QList<bool>{true});

        QCOMPARE(dispatch("print_precheck"), (QVariantList{"Предчек уже распечатан", ""}));
        QCOMPARE(m_printer->prints().size(), 1);
        QCOMPARE(queuedFlags(), QList<bool>{true});

        const qint64 before = env().order.value().updated_at;
        QCOMPARE(dispatch("cancel_precheck"), QVariantList());
        QVERIFY(!printedFlag(kOrder));
        QVERIFY(!env().order.value().is_printed_predcheck);
        QVERIFY(env().order.value().updated_at >= before);
        QCOMPARE(queuedFlags(), (QList<bool>{true, false}));

        QCOMPARE(dispatch("print_precheck"), QVariantList());
        QCOMPARE(m_printer->prints().size(), 2);
        QVERIFY(printedFlag(kOrder));
        QCOMPARE(queuedFlags(), (QList<bool>{true, false, true}));
        // Three changes within a few seconds take the clock's time, never one ahead of it: the
        // other terminal's later close of the order must not lose to them by age.
        QVERIFY(scalar("SELECT updated_at FROM `order` WHERE uuid = ?", {kOrder}).toLongLong()
                <= QDateTime::currentSecsSinceEpoch());
    }

    // The number a pre-bill printed stays the order's, cancelled or not, whatever writes its row
    // afterwards; an order nothing printed may still take another.
    void aPrintedNumberStays()
    {
        QCOMPARE(dispatch("print_precheck"), QVariantList());
        QCOMPARE(dispatch("cancel_precheck"), QVariantList());
        QVERIFY(exec("UPDATE `order` SET number = 99"));
        QVERIFY(exec("INSERT OR REPLACE INTO `order` (uuid, shift_uuid, number) VALUES (?, ?, 98)", {kOrder, kShift}));
        QCOMPARE(column("order", "number", kOrder).toInt(), 12);
        QCOMPARE(column("order", "number", kOther).toInt(), 99);
        // What was known of the number goes with the order when it is purged.
        QCOMPARE(scalar("SELECT COUNT(*) FROM order_number_fact WHERE order_uuid = ?", {kOrder}).toInt(), 1);
        QVERIFY(exec("DELETE FROM `order` WHERE uuid = ?", {kOrder}));
        QCOMPARE(scalar("SELECT COUNT(*) FROM order_number_fact WHERE order_uuid = ?", {kOrder}).toInt(), 0);
    }

    // A pre-bill another terminal printed, cancelled here: its number went out on paper, so it
    // stays the order's as a number printed here does.
    void aNumberPrintedElsewhereStaysOnceCancelledHere()
    {
        QVERIFY(exec("UPDATE `order` SET is_printed_predcheck = 1 WHERE uuid = ?", {kOrder}));
        QCOMPARE(dispatch("cancel_precheck"), QVariantList());
        QVERIFY(!printedFlag(kOrder));
        QCOMPARE(m_printer->prints().size(), 0);
        QVERIFY(exec("UPDATE `order` SET number = 99 WHERE uuid = ?", {kOrder}));
        QCOMPARE(column("order", "number", kOrder).toInt(), 12);
        // Nothing printed, nothing kept: a cancel of no pre-bill leaves the number free.
        QCOMPARE(dispatch("cancel_precheck", {{"order_uuid", kOther}}), QVariantList());
        QVERIFY(exec("UPDATE `order` SET number = 97 WHERE uuid = ?", {kOther}));
        QCOMPARE(column("order", "number", kOther).toInt(), 97);
    }

    // A print that does not happen leaves the order unmarked and nothing queued.
    void printRefusedOrFailed_data()
    {
        QTest::addColumn<bool>("withOrder");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QVariantList>("answer");
        QTest::addColumn<int>("prints");

        QTest::newRow("no current order") << false << int(Outcome::Printed)
                                          << QVariantList{"Не удалось напечатать предчек", "Заказ не найден"} << 0;
        QTest::newRow("printer answers a failure")
            << true << int(Outcome::FailedText) << QVariantList{"Не удалось напечатать документ", ""} << 1;
        const PrintingException noPrinter(PrintingException::SettingsNotFound);
        QTest::newRow("no printer configured")
            << true << int(Outcome::ThrownAtOnce) << QVariantList{noPrinter.message(), noPrinter.description()} << 1;
    }

    void printRefusedOrFailed()
    {
        QFETCH(bool, withOrder);
        QFETCH(int, outcome);
        QFETCH(QVariantList, answer);
        QFETCH(int, prints);
        if (!withOrder)
            env().order.set(Order());
        m_printer->setOutcome(0, Outcome(outcome));
        QCOMPARE(dispatch("print_precheck"), answer);
        QCOMPARE(m_printer->prints().size(), prints);
        QVERIFY(!printedFlag(kOrder));
        QCOMPARE(queuedCount(), 0);
    }

    // The cashier moved to another order while the pre-bill printed: the
    // printed order is marked, the other one stays current.
    void printFinishingAfterTheCashierMovedOn()
    {
        m_printer->setOutcome(0, Outcome::Held);
        QFuture<FlowResult> running = core().dispatch("print_precheck", {});
        QTRY_COMPARE(m_printer->prints().size(), 1);
        QVERIFY(selectOrder(kOther));
        QVERIFY(m_printer->release(0));
        QVERIFY(TestSupport::waitFor(running));
        QVERIFY(printedFlag(kOrder));
        QCOMPARE(env().order.value().uuid, kOther);
        QVERIFY(!env().order.value().is_printed_predcheck);
    }

    // Cancelling names its order; the current order is replaced only when it
    // is that order; a soft-deleted order is still found; an unknown one is
    // refused.
    void cancelByUuid_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QVariantList>("answer");
        QTest::addColumn<bool>("currentFlag");

        QTest::newRow("another order") << kOther << QVariantList() << true;
        QTest::newRow("the current order") << kOrder << QVariantList() << false;
        QTest::newRow("unknown order") << QStringLiteral("0a000000-0000-4000-8000-000000000099")
                                       << QVariantList{"Не удалось отменить предчек", "Заказ не найден"} << true;
    }

    void cancelByUuid()
    {
        QFETCH(QString, order);
        QFETCH(QVariantList, answer);
        QFETCH(bool, currentFlag);
        QVERIFY(exec("UPDATE `order` SET is_printed_predcheck = 1, updated_at = updated_at + 1, "
                     "deleted_at = CASE WHEN uuid = ? THEN 1700000500 END",
                     {kOther}));
        QVERIFY(selectOrder(kOrder));
        QCOMPARE(dispatch("cancel_precheck", {{"order_uuid", order}}), answer);
        QCOMPARE(env().order.value().uuid, kOrder);
        QCOMPARE(env().order.value().is_printed_predcheck, currentFlag);
        if (answer.isEmpty()) {
            QVERIFY(!printedFlag(order));
            QCOMPARE(queued("order").size(), 1);
            QCOMPARE(queued("order").at(0).value("uuid").toString(), order);
        } else {
            QCOMPARE(queuedCount(), 0);
        }
    }
};

QTEST_MAIN(TestPrecheckFlows)
#include "tst_precheckflows.moc"
