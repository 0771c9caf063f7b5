#include "flows/CreateReturnPaymentFlow.h"
#include "flows/PaymentCommand/CardQuestions.h"
#include "flows/PaymentCommand/OutOfTouchQuestion.h"
#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnAcquiringCommand.h"
#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnFiscalKktCommand.h"
#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnNonFiskalKktCommand.h"
#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnPlan.h"
#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnReceiptPaymentCommand.h"
#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnSyncPaymentCommand.h"
#include "services/contact/ContactWatch.h"
#include "support/OutOfTouchWatch.h"
#include "support/LedgerAcquiringService.h"
#include "support/PaymentFixtures.h"
#include "support/RecordingEgaisService.h"
#include "support/RecordingFiscalService.h"
#include "support/RecordingPrintService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kSale = TestSupport::fixtureUuid('a', 1);
const QString kClientUuid = TestSupport::fixtureUuid('c', 1);
constexpr int kSimple = 60;

// One ticked row of the return page.
QJsonObject row(const QString &uuid, double qty = 1, bool bulk = false, int menu = SellFixtures::Soup, int recipe = 0)
{
    return {{QStringLiteral("uuid"), uuid},       {QStringLiteral("menu_id"), menu},
            {QStringLiteral("recipe_id"), recipe}, {QStringLiteral("is_bulk"), bulk},
            {QStringLiteral("qty"), qty},         {QStringLiteral("is_writeoff"), false}};
}

QJsonObject returnArgs(const QJsonArray &rows, const QString &receipt = kSale)
{
    return {{QStringLiteral("receipt_uuid"), receipt}, {QStringLiteral("items"), rows}};
}

QString line(int n)
{
    return QStringLiteral("%1-line-%2").arg(kSale).arg(n);
}

} // namespace

// Returns on a real migrated database inside a whole core: the return
// receipt and its shares, refunds on a terminal ledger, the fiscal and
// non-fiscal return, the return's sync and the flow that runs them.
class TestReturnPayment : public QObject, public PaymentTestCase
{
    Q_OBJECT

    // A sale of one soup line per total, paid by these payments
    // ("type amount system-uuid"), fiscalised or not.
    bool paidSale(const QList<int> &totals, const QStringList &payments, bool fiscal = true,
                  const QString &client = QString())
    {
        if (!preparePoint() || !selectNewOrder(kOrder, 1, client) || !addSale(kOrder, kSale, totals))
            return false;
        int n = 0;
        for (const QString &payment : payments) {
            const QStringList parts = payment.split(QLatin1Char(' '));
            if (!insert(QStringLiteral("receipt_payment"),
                        {{QStringLiteral("uuid"), QStringLiteral("pay-%1").arg(n++)},
                         {QStringLiteral("receipt_uuid"), kSale},
                         {QStringLiteral("payment_type_id"), parts.value(0).toInt()},
                         {QStringLiteral("amount"), parts.value(1).toInt()},
                         {QStringLiteral("system_uuid"), parts.value(2)},
                         {QStringLiteral("created_at"), 1700000100},
                         {QStringLiteral("updated_at"), 1700000100}}))
                return false;
        }
        return exec(QStringLiteral("UPDATE receipt SET is_paid = 1, is_fiscal = ?, is_printed = 1 WHERE uuid = ?"),
                    {fiscal ? 1 : 0, kSale});
    }

    // The menu's soup becomes a simple dish, returned by count.
    bool simpleSoup()
    {
        return exec(QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, updated_at) "
                                   "VALUES (?, 'nom-60', 'Суп', 'simple', 1, 1)"),
                    {kSimple})
               && exec(QStringLiteral("UPDATE menu SET nomenclature_id = ? WHERE id = ?"), {kSimple, SellFixtures::Soup});
    }

    // The live return receipts.
    QStringList returnReceipts() const
    {
        return rows(QStringLiteral("SELECT uuid FROM receipt WHERE type = 'return' AND deleted_at IS NULL"));
    }

    // The sale lines the live return lines give back, sorted.
    QStringList returnedLines() const
    {
        return rows(QStringLiteral("SELECT return_uuid FROM receipt_item WHERE return_uuid IS NOT NULL "
                                   "AND return_uuid <> '' AND deleted_at IS NULL ORDER BY return_uuid"));
    }

    // Live payments of the live return receipt as "type amount system-uuid", by type.
    QStringList returnPayments() const
    {
        return rows(QStringLiteral("SELECT p.payment_type_id || ' ' || p.amount || ' ' || COALESCE(p.system_uuid, '') "
                                   "FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
                                   "WHERE r.type = 'return' AND p.deleted_at IS NULL ORDER BY p.payment_type_id"));
    }

    static QStringList ledgerOf(const LedgerAcquiringService &ledger)
    {
        QStringList out;
        for (const LedgerAcquiringService::Entry &entry : ledger.ledger())
            out << QStringLiteral("%1 %2 %3").arg(entry.operation, entry.systemUuid).arg(entry.amount);
        return out;
    }

    // Runs a flow to its answer: the answer's texts, or an exception's.
    static QStringList flowAnswer(CreateReturnPaymentFlow &flow)
    {
        QFuture<FlowResult> future = flow.run();
        if (!TestSupport::waitFor(future, 30000))
            return {QStringLiteral("unfinished")};
        try {
            QStringList texts;
            for (const QJSValue &value : future.result())
                texts << value.toString();
            return texts;
        } catch (const AppException &e) {
            return {e.message(), e.description()};
        }
    }

    bool addClient(const QString &uuid, int balance, int totalSpent)
    {
        return insert(QStringLiteral("client"), {{QStringLiteral("uuid"), uuid},
                                                 {QStringLiteral("is_active"), 1},
                                                 {QStringLiteral("is_male"), 0},
                                                 {QStringLiteral("firstname"), QStringLiteral("Ольга")},
                                                 {QStringLiteral("bonus_balance"), balance},
                                                 {QStringLiteral("total_spent"), totalSpent},
                                                 {QStringLiteral("created_at"), 1700000000},
                                                 {QStringLiteral("updated_at"), 1700000000}});
    }

    QVariant column(const QString &table, const QString &name, const QString &uuid) const
    {
        return scalar(QStringLiteral("SELECT %1 FROM `%2` WHERE uuid = ?").arg(name, table), {uuid});
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void queue_data()
    {
        QTest::addColumn<QStringList>("payments");
        QTest::addColumn<bool>("fiscalSale");
        QTest::addColumn<bool>("fiscalRecordOnly");
        QTest::addColumn<bool>("typesFiscal");
        QTest::addColumn<QStringList>("commands");
        const QString receipt = QStringLiteral("returnReceiptPayment");
        const QString refund = QStringLiteral("ReturnAcquiringCommand");
        const QString fiscal = QStringLiteral("ReturnFiscalKktCommand");
        const QString printed = QStringLiteral("ReturnNonFiskalKktCommand");
        const QString sync = QStringLiteral("ReturnSyncPaymentCommand");
        QTest::newRow("cash only") << QStringList{"1 1000"} << true << false << true
                                   << QStringList{receipt, fiscal, sync};
        QTest::newRow("card with a terminal") << QStringList{"2 600 sys-a", "1 400"} << true << false << true
                                              << QStringList{receipt, refund, fiscal, sync};
        QTest::newRow("every type non-fiscal") << QStringList{"1 1000"} << false << false << false
                                               << QStringList{receipt, printed, sync};
        // What the sale was decides, not whether one payment type is fiscal.
        QTest::newRow("printed non-fiscally with a fiscal type") << QStringList{"1 1000"} << false << false << true
                                                                 << QStringList{receipt, printed, sync};
        QTest::newRow("fiscal record without the flag") << QStringList{"1 1000"} << false << true << true
                                                        << QStringList{receipt, fiscal, sync};
        QTest::newRow("QR without a terminal") << QStringList{"3 1000 sys-q"} << true << false << true
                                               << QStringList{receipt, fiscal, sync};
    }

    void queue()
    {
        QFETCH(QStringList, payments);
        QFETCH(bool, fiscalSale);
        QFETCH(bool, fiscalRecordOnly);
        QFETCH(bool, typesFiscal);
        QFETCH(QStringList, commands);
        QVERIFY(paidSale({1000}, payments, fiscalSale));
        QVERIFY(exec(QStringLiteral("UPDATE payment_type SET is_fiscal = ?"), {typesFiscal ? 1 : 0}));
        if (fiscalRecordOnly)
            QVERIFY(SellFixtures::addFiscal(db(), QStringLiteral("f1"), kSale, QStringLiteral("1")));
        LedgerAcquiringService ledger({SellFixtures::Card});
        AppServices services = core().services();
        services.acquiringService = &ledger;
        CreateReturnPaymentFlow flow(&env(), services, returnArgs({row(line(0))}));
        QVERIFY(QtConcurrent::run([&] { return flow.buildQueue(); }).result().isEmpty());
        QCOMPARE(flow.commandNames(), commands);
    }

    // Anything but a paid sale receipt, or an order with an unsettled return,
    // is refused before a row is written.
    void refusedBeforeWriting_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        const QString notPaid = CreateReturnPaymentFlow::notPaidSaleText();
        QTest::newRow("unpaid sale") << kSale << "UPDATE receipt SET is_paid = 0" << notPaid;
        QTest::newRow("deleted sale") << kSale << "UPDATE receipt SET deleted_at = 1700000500" << notPaid;
        QTest::newRow("a return receipt") << kSale << "UPDATE receipt SET type = 'return'" << notPaid;
        QTest::newRow("no such receipt") << QStringLiteral("nope") << QString() << notPaid;
        QTest::newRow("no receipt named") << QString() << QString() << notPaid;
        QTest::newRow("an unsettled return")
            << kSale
            << "INSERT INTO receipt (uuid, order_uuid, shift_uuid, legal_entity_id, type, is_paid, is_printed, "
               "created_at, updated_at) SELECT 'pending', order_uuid, shift_uuid, legal_entity_id, 'return', 0, 0, 1, 1 "
               "FROM receipt"
            << CreateReturnPaymentFlow::pendingReturnText();
    }

    void refusedBeforeWriting()
    {
        QFETCH(QString, receipt);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QVERIFY(paidSale({1000}, {"1 1000"}));
        if (!setup.isEmpty())
            QVERIFY(exec(setup));
        const qlonglong receipts = scalar(QStringLiteral("SELECT COUNT(*) FROM receipt")).toLongLong();
        RecordingFiscalService fiscal;
        AppServices services = core().services();
        services.fiscalKktService = &fiscal;
        CreateReturnPaymentFlow flow(&env(), services, returnArgs({row(line(0))}, receipt));
        QCOMPARE(flowAnswer(flow), (QStringList{message, QString()}));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt")).toLongLong(), receipts);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE return_uuid <> ''")).toInt(), 0);
        QVERIFY(fiscal.calls().isEmpty());
        QCOMPARE(queuedCount(), 0);
    }

    // Out of touch with the point's other writers, a return asks the question a payment asks first:
    // another terminal may hold the receipt's newer rows (returned there already). "Yes" returns as
    // ever, "no" writes nothing and says why.
    void outOfTouchAsksFirst_data()
    {
        QTest::addColumn<bool>("giveBack");
        QTest::newRow("returned on the cashier's word") << true;
        QTest::newRow("declined") << false;
    }
    void outOfTouchAsksFirst()
    {
        QFETCH(bool, giveBack);
        QVERIFY(paidSale({1000}, {"1 1000"}));
        OutOfTouchWatch watch(giveBack);
        RecordingFiscalService fiscal;
        AppServices services = core().services();
        services.fiscalKktService = &fiscal;
        services.contactWatch = watch.watch();
        CreateReturnPaymentFlow flow(&env(), services, returnArgs({row(line(0))}));
        const QStringList answer = flowAnswer(flow);
        const QStringList &asked = watch.asked();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith(ContactWatch::noticeTitle() + QLatin1Char('|')), qPrintable(asked.first()));
        QVERIFY2(asked.first().endsWith(QStringLiteral("Проверьте заказ перед возвратом. Провести возврат?")),
                 qPrintable(asked.first()));
        const int returns = scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE type = 'return'")).toInt();
        if (giveBack) {
            QCOMPARE(answer, QStringList());
            QCOMPARE(returns, 1);
        } else {
            QCOMPARE(answer.value(0), OutOfTouchQuestion::declinedReturnText());
            QCOMPARE(returns, 0);
            QVERIFY(fiscal.calls().isEmpty());
            QCOMPARE(queuedCount(), 0);
        }
    }

    void shares_data()
    {
        QTest::addColumn<QList<int>>("paid");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("shares");
        QTest::newRow("card and cash") << QList<int>{60000, 40000} << 35000 << QList<int>{21000, 14000};
        QTest::newRow("thirds, the first takes the rest") << QList<int>{100, 100, 100} << 100 << QList<int>{34, 33, 33};
        QTest::newRow("payments of nothing") << QList<int>{0, 0} << 500 << QList<int>{0, 0};
        QTest::newRow("no payments") << QList<int>{} << 500 << QList<int>{};
        QTest::newRow("nothing returned") << QList<int>{700, 300} << 0 << QList<int>{0, 0};
    }

    void shares()
    {
        QFETCH(QList<int>, paid);
        QFETCH(int, total);
        QFETCH(QList<int>, shares);
        QCOMPARE(ReturnPlan::shares(paid, total), shares);
    }

    // The return receipt of a sale paid 60000 by card and 40000 in cash, with
    // lines of 25000 and 10000 returned: its payments copy the sale's and take
    // their shares; down() soft-deletes every row it wrote.
    void returnReceiptAndItsUndo()
    {
        QVERIFY(paidSale({25000, 10000, 65000}, {"2 60000 sys-a", "1 40000"}));
        ReturnReceiptPaymentCommand command(&env(), core().services(), returnArgs({row(line(0)), row(line(1))}));
        QCOMPARE(answerOf(command.up()), QStringList());
        const QStringList receipts = returnReceipts();
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(command.returnScope()->returnReceiptUuid, receipts.first());
        QCOMPARE(returnPayments(), (QStringList{"1 14000 ", "2 21000 sys-a"}));
        QCOMPARE(returnedLines(), (QStringList{line(0), line(1)}));
        QCOMPARE(scalar(QStringLiteral("SELECT total_amount || ' ' || is_paid || ' ' || order_uuid || ' ' || "
                                       "legal_entity_id FROM receipt WHERE uuid = ?"),
                        {receipts.first()})
                     .toString(),
                 QStringLiteral("35000 0 %1 %2").arg(kOrder).arg(kLegalEntity));

        QCOMPARE(answerOf(command.down()), QStringList());
        QVERIFY(returnReceipts().isEmpty());
        QVERIFY(returnedLines().isEmpty());
        QVERIFY(returnPayments().isEmpty());
    }

    void linesTaken_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("bulk");
        QTest::addColumn<QStringList>("returned");
        // The first two of three in the order the query answers.
        QTest::newRow("simple dish by count") << QString() << false << QStringList{line(0), line(1)};
        QTest::newRow("weighed") << QString() << true << QStringList{line(1)};
        QTest::newRow("marked") << "UPDATE receipt_item SET markcode = 'km'" << false << QStringList{line(1)};
        QTest::newRow("changed recipe") << "UPDATE receipt_item SET is_recipe_change = 1" << false
                                        << QStringList{line(1)};
        QTest::newRow("not a simple dish") << "UPDATE nomenclature SET sale_specification = 'strong_alcohol'" << false
                                           << QStringList{line(1)};
    }

    // A simple dish is returned by count from the sale's unreturned lines;
    // any other row returns its own line whole, whatever its quantity says.
    void linesTaken()
    {
        QFETCH(QString, change);
        QFETCH(bool, bulk);
        QFETCH(QStringList, returned);
        QVERIFY(paidSale({300, 300, 300}, {"1 900"}));
        QVERIFY(simpleSoup());
        if (!change.isEmpty())
            QVERIFY(exec(change));
        ReturnReceiptPaymentCommand command(&env(), core().services(), returnArgs({row(line(1), 2, bulk)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QCOMPARE(returnedLines(), returned);
        QCOMPARE(returnPayments(), QStringList{QStringLiteral("1 %1 ").arg(300 * returned.size())});
    }

    void sameLineTwiceIsRefused_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<bool>("inOneRequest");
        QTest::newRow("whole line, two returns") << false << false;
        QTest::newRow("whole line, twice in one return") << false << true;
        QTest::newRow("by count, nothing left") << true << false;
    }

    // A line given back once is never given back, and refunded, again.
    void sameLineTwiceIsRefused()
    {
        QFETCH(bool, simple);
        QFETCH(bool, inOneRequest);
        QVERIFY(paidSale({300}, {"1 300"}));
        if (simple)
            QVERIFY(simpleSoup());
        if (inOneRequest) {
            ReturnReceiptPaymentCommand command(&env(), core().services(),
                                                returnArgs({row(line(0)), row(line(0))}));
            QCOMPARE(answerOf(command.up()), (QStringList{ReturnPlan::alreadyReturnedText(), line(0)}));
            QCOMPARE(answerOf(command.down()), QStringList());
            QVERIFY(returnReceipts().isEmpty());
            return;
        }
        ReturnReceiptPaymentCommand first(&env(), core().services(), returnArgs({row(line(0))}));
        QCOMPARE(answerOf(first.up()), QStringList());
        ReturnReceiptPaymentCommand second(&env(), core().services(), returnArgs({row(line(0))}));
        QCOMPARE(answerOf(second.up()).value(0), ReturnPlan::alreadyReturnedText());
        QCOMPARE(returnReceipts().size(), 1);
        QCOMPARE(returnedLines(), QStringList{line(0)});
        // Once the first return is undone, the line can be returned.
        QCOMPARE(answerOf(first.down()), QStringList());
        ReturnReceiptPaymentCommand third(&env(), core().services(), returnArgs({row(line(0))}));
        QCOMPARE(answerOf(third.up()), QStringList());
    }

    // A line of another receipt is refused, not returned.
    void lineOfAnotherReceiptIsRefused()
    {
        QVERIFY(paidSale({300}, {"1 300"}));
        QVERIFY(addSale(kOrder, QStringLiteral("other"), {500}));
        ReturnReceiptPaymentCommand command(&env(), core().services(),
                                            returnArgs({row(QStringLiteral("other-line-0"))}));
        QCOMPARE(answerOf(command.up()).value(0), ReturnPlan::notInReceiptText());
        QVERIFY(returnReceipts().isEmpty());
    }

    // The client gets back the bonuses the lines spent and loses those they
    // earned and their spent total; down() reverses exactly that.
    void clientBonusesTakenBack()
    {
        QVERIFY(addClient(kClientUuid, 1000, 5000));
        QVERIFY(paidSale({300, 700}, {"1 1000"}, true, kClientUuid));
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET expense_bonus = 50, replenishment_bonus = 20 WHERE uuid = ?"),
                     {line(0)}));
        ReturnReceiptPaymentCommand command(&env(), core().services(), returnArgs({row(line(0))}));
        QCOMPARE(answerOf(command.up()), QStringList());
        const QString client = QStringLiteral("SELECT bonus_balance || ' ' || total_spent FROM client WHERE uuid = ?");
        QCOMPARE(scalar(client, {kClientUuid}).toString(), QStringLiteral("1030 4700"));
        QCOMPARE(answerOf(command.down()), QStringList());
        QCOMPARE(scalar(client, {kClientUuid}).toString(), QStringLiteral("1000 5000"));
    }

    // Every return payment is offered for refund; each refund's operation is
    // stored on its own payment; down() charges the refunds again on the sale.
    void refundsAndChargesAgain()
    {
        QVERIFY(paidSale({600, 400}, {"2 600 sys-a", "1 400"}));
        LedgerAcquiringService ledger({SellFixtures::Card});
        AppServices services = core().services();
        services.acquiringService = &ledger;
        const QJsonObject args = returnArgs({row(line(0))});
        ReturnReceiptPaymentCommand receipt(&env(), services, args);
        ReturnAcquiringCommand refund(&env(), services, args);
        refund.setReturnScope(receipt.returnScope());
        QCOMPARE(answerOf(receipt.up()), QStringList());
        QCOMPARE(answerOf(refund.up()), QStringList());
        QCOMPARE(ledgerOf(ledger), QStringList{"refund sys-a 360"});
        QCOMPARE(returnPayments(), (QStringList{"1 240 ", "2 360 sys-a-r"}));

        QCOMPARE(answerOf(refund.down()), QStringList());
        QCOMPARE(ledgerOf(ledger), (QStringList{"refund sys-a 360", "purchase sys-1 360"}));
        QCOMPARE(ledger.net(), 0);
        QCOMPARE(column(QStringLiteral("receipt_payment"), QStringLiteral("system_uuid"), QStringLiteral("pay-0"))
                     .toString(),
                 QStringLiteral("sys-1"));
    }

    // Without a return receipt of this run nothing is refunded.
    void refundWithoutReturnReceipt()
    {
        QVERIFY(paidSale({600}, {"2 600 sys-a"}));
        LedgerAcquiringService ledger({SellFixtures::Card});
        AppServices services = core().services();
        services.acquiringService = &ledger;
        ReturnAcquiringCommand refund(&env(), services, returnArgs({row(line(0))}));
        QCOMPARE(answerOf(refund.up()).value(0), ReturnCommand::noReturnReceiptText());
        QVERIFY(ledger.ledger().isEmpty());
    }

    void fiscalReturn_data()
    {
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<bool>("alcohol");
        QTest::newRow("no client, no alcohol") << false << false;
        QTest::newRow("client and strong alcohol") << true << true;
    }

    // The return receipt is registered against the sale with the client's
    // contacts, EGAIS hears of a strong-alcohol return after the register,
    // and the return receipt ends fiscal, paid and closed; down() takes the
    // flags back.
    void fiscalReturn()
    {
        QFETCH(bool, withClient);
        QFETCH(bool, alcohol);
        if (withClient) {
            QVERIFY(addClient(kClientUuid, 0, 0));
            QVERIFY(exec(QStringLiteral("UPDATE client SET email = 'o@example.ru', phone_number = '+79990000000'")));
        }
        QVERIFY(paidSale({300}, {"1 300"}, true, withClient ? kClientUuid : QString()));
        if (alcohol) {
            QVERIFY(exec(QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, "
                                        "updated_at) VALUES (50, 'nom-50', 'Водка', 'strong_alcohol', 1, 1)")));
            QVERIFY(exec(QStringLiteral("UPDATE menu SET nomenclature_id = 50 WHERE id = ?"), {SellFixtures::Soup}));
        }
        RecordingFiscalService fiscal;
        RecordingEgaisService egais;
        AppServices services = core().services();
        services.fiscalKktService = &fiscal;
        services.docsInBoxEgaisService = &egais;
        const QJsonObject args = returnArgs({row(line(0))});
        ReturnReceiptPaymentCommand receipt(&env(), services, args);
        ReturnFiscalKktCommand command(&env(), services, args);
        command.setReturnScope(receipt.returnScope());
        QCOMPARE(answerOf(receipt.up()), QStringList());
        const QString returnUuid = receipt.returnScope()->returnReceiptUuid;
        QCOMPARE(answerOf(command.up()), QStringList());
        QVERIFY(command.passedPointOfNoReturn());
        QCOMPARE(fiscal.calls(), QStringList{QStringLiteral("return %1 on %2").arg(returnUuid, kSale)});
        QCOMPARE(command.returnOptions().value(QStringLiteral("email")).toString(),
                 withClient ? QStringLiteral("o@example.ru") : QString());
        QCOMPARE(command.returnOptions().value(QStringLiteral("phone")).toString(),
                 withClient ? QStringLiteral("+79990000000") : QString());
        const QList<RecordingEgaisService::Call> calls = egais.calls();
        QCOMPARE(calls.size(), alcohol ? 1 : 0);
        if (alcohol)
            QCOMPARE(calls.first().operation, QStringLiteral("returnOrder"));
        QCOMPARE(flagsOf(returnUuid), QStringLiteral("1 1 0"));
        QVERIFY(scalar(QStringLiteral("SELECT closed_at = updated_at FROM receipt WHERE uuid = ?"), {returnUuid}).toBool());

        QCOMPARE(answerOf(command.down()), QStringList());
        QCOMPARE(flagsOf(returnUuid), QStringLiteral("0 0 0"));
        QCOMPARE(column(QStringLiteral("receipt"), QStringLiteral("closed_at"), returnUuid).toLongLong(), 0);
    }

    void fiscalReturnRefused_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<bool>("withRegister");
        QTest::addColumn<bool>("orderMissing");
        QTest::addColumn<QString>("message");
        QTest::newRow("no base receipt") << QStringLiteral("nope") << true << false << ReturnCommand::noReceiptText();
        QTest::newRow("no order") << kSale << true << true << ReturnCommand::noOrderText();
        QTest::newRow("no register") << kSale << false << false << ReturnFiscalKktCommand::noRegisterText();
    }

    // Refusals before anything reaches the register; down() then stores nothing.
    void fiscalReturnRefused()
    {
        QFETCH(QString, receipt);
        QFETCH(bool, withRegister);
        QFETCH(bool, orderMissing);
        QFETCH(QString, message);
        QVERIFY(preparePoint(withRegister));
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kSale, {300}));
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET is_paid = 1, is_fiscal = 1")));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kSale, SellFixtures::Cash, 300));
        RecordingFiscalService fiscal;
        AppServices services = core().services();
        services.fiscalKktService = &fiscal;
        ReturnReceiptPaymentCommand built(&env(), services, returnArgs({row(line(0))}));
        QCOMPARE(answerOf(built.up()), QStringList());
        if (orderMissing)
            QVERIFY(exec(QStringLiteral("DELETE FROM `order`")));
        ReturnFiscalKktCommand command(&env(), services, returnArgs({row(line(0))}, receipt));
        command.setReturnScope(built.returnScope());
        QCOMPARE(answerOf(command.up()), QStringList{message});
        QVERIFY(fiscal.calls().isEmpty());
        const qlonglong receipts = scalar(QStringLiteral("SELECT COUNT(*) FROM receipt")).toLongLong();
        QCOMPARE(answerOf(command.down()), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt")).toLongLong(), receipts);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE uuid = ''")).toInt(), 0);
    }

    void unitPrice_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("price");
        // The sale's copy rounds to 1667; the return cuts.
        QTest::newRow("weight") << 1000 << 0.6 << 1666;
        QTest::newRow("thirds") << 1000 << 3.0 << 333;
        QTest::newRow("no quantity") << 500 << 0.0 << 500;
    }

    void unitPrice()
    {
        QFETCH(int, total);
        QFETCH(double, quantity);
        QFETCH(int, price);
        QCOMPARE(ReturnNonFiskalKktCommand::unitPrice(total, quantity), price);
    }

    // One non-fiscal return document of this run's return receipt, with a
    // cash and a cashless payment line; the return receipt ends printed,
    // paid and closed, and down() takes that back.
    void nonFiscalReturn()
    {
        QVERIFY(paidSale({600, 400}, {"1 400", "2 600 sys-a"}, false));
        RecordingPrintService printer;
        printer.setOutcome(0, RecordingPrintService::Outcome::Printed);
        AppServices services = core().services();
        services.printService = &printer;
        const QJsonObject args = returnArgs({row(line(0)), row(line(1))});
        ReturnReceiptPaymentCommand receipt(&env(), services, args);
        ReturnNonFiskalKktCommand command(&env(), services, args);
        command.setReturnScope(receipt.returnScope());
        QCOMPARE(answerOf(receipt.up()), QStringList());
        const QString returnUuid = receipt.returnScope()->returnReceiptUuid;
        QCOMPARE(answerOf(command.up()), QStringList());
        QVERIFY(command.passedPointOfNoReturn());
        QCOMPARE(printer.prints().size(), 1);
        const QString printed = printer.prints().first().lines.join(QLatin1Char('\n'));
        QVERIFY2(printed.contains(kInn), qPrintable(printed));
        const QList<Kkt::PaymentItem> lines = QtConcurrent::run([&] { return command.createPayments(); }).result();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).type, int(Kkt::PaymentItem::Cash));
        QCOMPARE(lines.at(0).sum, 400);
        QCOMPARE(lines.at(1).type, int(Kkt::PaymentItem::Electronic));
        QCOMPARE(lines.at(1).sum, 600);
        QCOMPARE(flagsOf(returnUuid), QStringLiteral("1 0 1"));
        QCOMPARE(answerOf(command.down()), QStringList());
        QCOMPARE(flagsOf(returnUuid), QStringLiteral("0 0 0"));
    }

    // This run's return receipt reaches the queue once: its fiscal record,
    // the receipt, its payments, its lines, then the client once; an earlier
    // return and the sale are not queued.
    void returnSyncQueuesOnce()
    {
        QVERIFY(addClient(kClientUuid, 1000, 5000));
        QVERIFY(paidSale({100, 200, 300, 400}, {"1 600", "2 400 sys-a"}, true, kClientUuid));
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET replenishment_bonus = 5")));
        ReturnReceiptPaymentCommand earlier(&env(), core().services(), returnArgs({row(line(3))}));
        QCOMPARE(answerOf(earlier.up()), QStringList());
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET is_paid = 1 WHERE type = 'return'")));

        const QJsonObject args = returnArgs({row(line(0)), row(line(1)), row(line(2))});
        ReturnReceiptPaymentCommand receipt(&env(), core().services(), args);
        ReturnSyncPaymentCommand sync(&env(), core().services(), args);
        sync.setReturnScope(receipt.returnScope());
        QCOMPARE(answerOf(receipt.up()), QStringList());
        const QString returnUuid = receipt.returnScope()->returnReceiptUuid;
        QVERIFY(SellFixtures::addFiscal(db(), QStringLiteral("f-ret"), returnUuid, QStringLiteral("9")));
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(answerOf(sync.up()), QStringList());
        QCOMPARE(rows(QStringLiteral("SELECT name FROM sync ORDER BY rowid")),
                 (QStringList{"receipt_fiscal", "receipt", "receipt_payment", "receipt_payment", "receipt_item",
                              "receipt_item", "receipt_item", "client"}));
        QCOMPARE(rows(QStringLiteral("SELECT DISTINCT entity_uuid FROM sync WHERE name = 'receipt'")),
                 QStringList{returnUuid});
        QCOMPARE(answerOf(sync.down()), QStringList());
        QCOMPARE(queuedCount(), 8);
    }

    // A card and cash return runs to its end: refunded, registered and queued.
    void returnRunsThrough()
    {
        QVERIFY(paidSale({600, 400}, {"2 600 sys-a", "1 400"}));
        LedgerAcquiringService ledger({SellFixtures::Card});
        RecordingFiscalService fiscal;
        AppServices services = core().services();
        services.acquiringService = &ledger;
        services.fiscalKktService = &fiscal;
        CreateReturnPaymentFlow flow(&env(), services, returnArgs({row(line(0))}));
        QCOMPARE(flowAnswer(flow), QStringList());
        QCOMPARE(ledgerOf(ledger), QStringList{"refund sys-a 360"});
        const QStringList receipts = returnReceipts();
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(fiscal.calls(), QStringList{QStringLiteral("return %1 on %2").arg(receipts.first(), kSale)});
        QCOMPARE(flagsOf(receipts.first()), QStringLiteral("1 1 0"));
        QCOMPARE(rows(QStringLiteral("SELECT DISTINCT name FROM sync ORDER BY name")),
                 (QStringList{"receipt", "receipt_item", "receipt_payment"}));

        // The same line again: refused by the first command, nothing more refunded or registered.
        CreateReturnPaymentFlow again(&env(), services, returnArgs({row(line(0))}));
        QCOMPARE(flowAnswer(again), (QStringList{ReturnPlan::alreadyReturnedText(), QString()}));
        QCOMPARE(ledger.ledger().size(), 1);
        QCOMPARE(fiscal.calls().size(), 1);
        QCOMPARE(returnReceipts().size(), 1);
    }

    // The fiscal return failing with T undoes the fiscal return, then the
    // refund (charged again), then the return receipt, and answers [T, ""];
    // a charge-again that fails stops the walk and is answered, leaving the
    // return receipt that matches the money refunded.
    void failureUndoesInOrder_data()
    {
        QTest::addColumn<bool>("chargeFails");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QStringList>("failure");
        const QStringList fails{QStringLiteral("ККТ не отвечает"), QString()};
        QTest::newRow("register fails") << false << false << fails;
        QTest::newRow("register fails, charge again fails") << true << false << fails;
        // Its work dropped unanswered, as a register stopped under it does: a failure, not a document.
        QTest::newRow("register drops it") << false << true
                                           << QStringList{QStringLiteral("ККТ не подключен"), QString()};
    }

    void failureUndoesInOrder()
    {
        QFETCH(bool, chargeFails);
        QFETCH(bool, dropped);
        QFETCH(QStringList, failure);
        QVERIFY(paidSale({600, 400}, {"2 600 sys-a", "1 400"}));
        LedgerAcquiringService ledger({SellFixtures::Card});
        if (chargeFails)
            ledger.declinePurchase(1);
        RecordingFiscalService fiscal;
        if (dropped)
            fiscal.dropFrom(1);
        else
            fiscal.failFrom(1);
        AppServices services = core().services();
        services.acquiringService = &ledger;
        services.fiscalKktService = &fiscal;
        CreateReturnPaymentFlow flow(&env(), services, returnArgs({row(line(0))}));
        const QStringList answer = flowAnswer(flow);
        QCOMPARE(fiscal.calls().size(), 1);
        if (!chargeFails) {
            QCOMPARE(answer, failure);
            QCOMPARE(ledgerOf(ledger), (QStringList{"refund sys-a 360", "purchase sys-1 360"}));
            QVERIFY(returnReceipts().isEmpty());
            QVERIFY(returnedLines().isEmpty());
            QCOMPARE(column(QStringLiteral("receipt_payment"), QStringLiteral("system_uuid"), QStringLiteral("pay-0"))
                         .toString(),
                     QStringLiteral("sys-1"));
            return;
        }
        QCOMPARE(answer.value(0), ReturnAcquiringCommand::chargeAgainFailedText());
        QCOMPARE(ledgerOf(ledger), QStringList{"refund sys-a 360"});
        QCOMPARE(returnReceipts().size(), 1);
        QCOMPARE(returnPayments(), (QStringList{"1 240 ", "2 360 sys-a-r"}));
        QCOMPARE(flagsOf(returnReceipts().first()), QStringLiteral("0 0 0"));
    }

    // The sale's card charge was cut short and the cashier confirms it from the
    // slip: it keeps the operation the terminal's last-operation answer names,
    // and the return refunds that operation; where the terminal names none, the
    // return is refused with the amount to refund on the terminal by hand, and
    // no refund is asked for.
    void confirmedChargeIsRefundedByItsOperation_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("the terminal names the charge") << true;
        QTest::newRow("the terminal cannot tell") << false;
    }

    void confirmedChargeIsRefundedByItsOperation()
    {
        QFETCH(bool, named);
        QVERIFY(paidSale({600, 400}, {"2 600", "1 400"}));
        QVERIFY(insert(QStringLiteral("card_operation"),
                       {{QStringLiteral("uuid"), QStringLiteral("op-1")},
                        {QStringLiteral("type"), QStringLiteral("purchase")},
                        {QStringLiteral("state"), QStringLiteral("sent")},
                        {QStringLiteral("order_uuid"), kOrder},
                        {QStringLiteral("receipt_uuid"), kSale},
                        {QStringLiteral("payment_uuid"), QStringLiteral("pay-0")},
                        {QStringLiteral("payment_type_id"), SellFixtures::Card},
                        {QStringLiteral("amount"), 600},
                        {QStringLiteral("created_at"), 1700000100}}));
        QTemporaryDir home;
        QFile slips(home.filePath(QStringLiteral("ledger.txt")));
        QVERIFY(slips.open(QIODevice::WriteOnly));
        // The terminal's last operation: that charge, or another of its day.
        slips.write(named ? "purchase sys-c 600 sale\n" : "purchase sys-x 990 other\n");
        slips.close();
        LedgerAcquiringService ledger({SellFixtures::Card});
        ledger.setLedgerFile(slips.fileName());
        int questions = 0;
        QObject::connect(&ledger, &IAcquiringService::request, &ledger,
                         [&questions](const QString &, const QString &, std::function<void(bool)> answer) {
                             ++questions;
                             answer(true);
                         });
        RecordingFiscalService fiscal;
        AppServices services = core().services();
        services.acquiringService = &ledger;
        services.fiscalKktService = &fiscal;
        CreateReturnPaymentFlow flow(&env(), services, returnArgs({row(line(0))}));
        const QStringList answer = flowAnswer(flow);
        QCOMPARE(questions, 1);
        const QString stored = named ? QStringLiteral("sys-c") : QString();
        QCOMPARE(scalar(QStringLiteral("SELECT state || '|' || IFNULL(system_uuid, '') FROM card_operation "
                                       "WHERE uuid = 'op-1'"))
                     .toString(),
                 QStringLiteral("confirmed|") + stored);
        QCOMPARE(column(QStringLiteral("receipt_payment"), QStringLiteral("system_uuid"), QStringLiteral("pay-0"))
                     .toString(),
                 stored);
        if (named) {
            QCOMPARE(answer, QStringList());
            QCOMPARE(ledgerOf(ledger), QStringList{"refund sys-c 360"});
            return;
        }
        QCOMPARE(answer.value(0), CardQuestions::refundByHandText(360));
        QVERIFY(ledger.ledger().isEmpty());
        QVERIFY(returnReceipts().isEmpty());
        QVERIFY(fiscal.calls().isEmpty());
    }

    // A refund that fails charges the refunds before it again and undoes the
    // return receipt; the first command failing undoes only itself.
    void earlyFailures_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<int>("declinedRefund");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("ledger");
        QTest::newRow("first command fails") << QJsonArray{row(QStringLiteral("nope"))} << 0
                                             << ReturnPlan::notInReceiptText() << QStringList{};
        QTest::newRow("second refund declined") << QJsonArray{row(line(0))} << 2 << QString()
                                                << QStringList{"refund sys-a 180", "purchase sys-1 180"};
    }

    void earlyFailures()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(int, declinedRefund);
        QFETCH(QString, message);
        QFETCH(QStringList, ledger);
        QVERIFY(paidSale({600, 400}, {"2 300 sys-a", "2 300 sys-b", "1 400"}));
        LedgerAcquiringService terminal({SellFixtures::Card});
        terminal.declineRefund(declinedRefund);
        RecordingFiscalService fiscal;
        AppServices services = core().services();
        services.acquiringService = &terminal;
        services.fiscalKktService = &fiscal;
        CreateReturnPaymentFlow flow(&env(), services, returnArgs(rows));
        const QStringList answer = flowAnswer(flow);
        QCOMPARE(answer.size(), 2);
        if (!message.isEmpty())
            QCOMPARE(answer.first(), message);
        QVERIFY(!answer.first().isEmpty());
        QCOMPARE(ledgerOf(terminal), ledger);
        QVERIFY(fiscal.calls().isEmpty());
        QVERIFY(returnReceipts().isEmpty());
        QCOMPARE(queuedCount(), 0);
    }

    void dispatchedByName()
    {
        QVERIFY(paidSale({300}, {"1 300"}));
        QFuture<FlowResult> future =
            core().dispatch(QStringLiteral("return_payment"), returnArgs({row(line(0))}, QStringLiteral("nope")));
        QVERIFY(TestSupport::waitFor(future, 30000));
        try {
            future.waitForFinished();
            QFAIL("a receipt that is not there must be refused");
        } catch (const AppException &e) {
            QCOMPARE(e.message(), CreateReturnPaymentFlow::notPaidSaleText());
        }
    }
};

QTEST_GUILESS_MAIN(TestReturnPayment)
#include "tst_returnpayment.moc"
