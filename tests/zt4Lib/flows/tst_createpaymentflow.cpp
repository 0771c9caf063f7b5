#include "flows/CreatePaymentFlow.h"
#include "flows/PaymentCommand/OutOfTouchQuestion.h"
#include "flows/PaymentCommand/PaymentsCommon.h"
#include "services/contact/ContactWatch.h"
#include "support/OutOfTouchWatch.h"
#include "services/printing/AbstractPrintableDocument.h"
#include "support/LedgerAcquiringService.h"
#include "support/PaymentFixtures.h"
#include "support/RecordingPrintService.h"

#include <QTest>

namespace {

const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kReceiptA = TestSupport::fixtureUuid('a', 1);
const QString kReceiptB = TestSupport::fixtureUuid('b', 2);
const QString kClient = TestSupport::fixtureUuid('c', 3);

} // namespace

// "create_payment_flow" from the payment page to the register and the queue,
// on a real migrated database inside a whole core: the queue each schema
// builds, a sale in cash, by card and with bonuses over two receipts, the
// change over several registers, a sale in a shift opened without
// fiscalisation, and a failure at each command with what it must leave behind.
class TestCreatePaymentFlow : public QObject, public PaymentTestCase
{
    Q_OBJECT

    void setSchema(const QString &schema)
    {
        PointConfig point = env().pointConfig.value();
        point.payment_schema = schema;
        env().pointConfig.set(point);
    }

    // Two receipts of 300 and 700 on the current order, optionally with a client
    // holding 5000 kopecks of bonuses under a 10 % bonus discount.
    bool twoReceipts(bool withClient = false)
    {
        if (!preparePoint())
            return false;
        if (withClient) {
            if (!insert(QStringLiteral("discount"), {{QStringLiteral("id"), 5},
                                                     {QStringLiteral("name"), QStringLiteral("Бонусы")},
                                                     {QStringLiteral("type"), QStringLiteral("client_bonus")},
                                                     {QStringLiteral("percent"), 10},
                                                     {QStringLiteral("sum"), 0},
                                                     {QStringLiteral("description"), QStringLiteral("Бонусы клиента")},
                                                     {QStringLiteral("entity"), QStringLiteral("receipt")},
                                                     {QStringLiteral("entity_io_type"), QStringLiteral("in")},
                                                     {QStringLiteral("calc_type"), QStringLiteral("percent")},
                                                     {QStringLiteral("is_active"), 1}}) ||
                !insert(QStringLiteral("client"), {{QStringLiteral("uuid"), kClient},
                                                   {QStringLiteral("is_active"), 1},
                                                   {QStringLiteral("is_male"), 0},
                                                   {QStringLiteral("bonus_balance"), 5000},
                                                   {QStringLiteral("discount_id"), 5}}) ||
                !TestSupport::waitFor(env().clientModel.update()) || !TestSupport::waitFor(env().discountModel.update()))
                return false;
        }
        return selectNewOrder(kOrder, 1, withClient ? kClient : QString()) && addSale(kOrder, kReceiptA, {300}) &&
               addSale(kOrder, kReceiptB, {700}, QStringLiteral("usn"));
    }

    QStringList answerOfFlow(CreatePaymentFlow &flow) { return answerOf(flow.run()); }

    int bonusBalance() const
    {
        return scalar(QStringLiteral("SELECT bonus_balance FROM client WHERE uuid = ?"), {kClient}).toInt();
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void queueBySchema_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QStringList>("queue");
        const QStringList head{"clearPaymentCommand", "receiptPayment", "bonusExpenseCommand"};
        const QStringList fiscalTail{"fiskalKktCommand", "SyncPaymentCommand"};
        const QStringList printedTail{"nonFiskalKktCommand", "SyncPaymentCommand"};
        QTest::newRow("standard, fiscal, card")
            << "standard" << true << true << head + QStringList{"acquiringCommand", "bonusReplenishmentCommand"} + fiscalTail;
        QTest::newRow("standard, fiscal, cash")
            << "standard" << true << false << head + QStringList{"bonusReplenishmentCommand"} + fiscalTail;
        QTest::newRow("standard, not fiscal, card")
            << "standard" << false << true << head + QStringList{"acquiringCommand", "bonusReplenishmentCommand"} + printedTail;
        QTest::newRow("intent, fiscal, card") << "intent" << true << true << head + fiscalTail;
        QTest::newRow("intent, not fiscal, card")
            << "intent" << false << true << head + QStringList{"acquiringCommand", "bonusReplenishmentCommand"} + printedTail;
        QTest::newRow("other spelling, fiscal") << "Standard" << true << true << head + fiscalTail;
        QTest::newRow("empty schema, not fiscal") << "" << false << true << head + printedTail;
    }

    void queueBySchema()
    {
        QFETCH(QString, schema);
        QFETCH(bool, fiscal);
        QFETCH(bool, card);
        QFETCH(QStringList, queue);
        setSchema(schema);
        LedgerAcquiringService acquiring({SellFixtures::Card});
        AppServices services = core().services();
        services.acquiringService = &acquiring;
        // Two card payments of one served type still make one acquiring command.
        const QJsonArray payments = card ? QJsonArray{cash(100, fiscal), this->card(100), this->card(200)}
                                         : QJsonArray{cash(100, fiscal)};
        CreatePaymentFlow flow(&env(), services, payArgs(payments));
        QCOMPARE(flow.commandNames(), queue);
    }

    void paymentsCommon()
    {
        QVERIFY(PaymentsCommon::allFiscal({}));
        QVERIFY(!PaymentsCommon::allFiscal({cash(1), QJsonObject{{"enableFiskal", "true"}}}));
        QVERIFY(!PaymentsCommon::allFiscal({cash(1, false), cash(1)}));
        QVERIFY(PaymentsCommon::haveAcquiring({cash(1), card(1, 4)}, {4}));
        QVERIFY(!PaymentsCommon::haveAcquiring({cash(1)}, {}));
        QVERIFY(!PaymentsCommon::haveAcquiring({QJsonObject{{"typeId", 4.5}}}, {4}));
    }

    // Cash over two receipts, dispatched as the payment page does.
    void cashOverTwoReceipts()
    {
        QVERIFY(twoReceipts());
        // Success is a call with no arguments; the flags below tell it from no call.
        QCOMPARE(dispatch(QStringLiteral("create_payment_flow"), payArgs({cash(1500)}, {}, 0, 500)), QVariantList());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        QCOMPARE(flagsOf(kReceiptB), QStringLiteral("1 1 1"));
        QCOMPARE(livePayments(), (QStringList{QStringLiteral("%1 1 300").arg(kReceiptA),
                                              QStringLiteral("%1 1 700").arg(kReceiptB)}));
        QCOMPARE(fiscalCount(kReceiptA) + fiscalCount(kReceiptB), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toInt(), 1);
        QVERIFY(queued(QStringLiteral("receipt_payment")).size() >= 2);

        // Paying a paid order again is refused before anything runs.
        const QVariantList again = dispatch(QStringLiteral("create_payment_flow"), payArgs({cash(1000)}));
        QCOMPARE(again, (QVariantList{QStringLiteral("Невозможно оплатить заказ!"), QString()}));
        QCOMPARE(fiscalCount(kReceiptA) + fiscalCount(kReceiptB), 2);
    }

    // Another terminal took the first receipt, its payment and fiscal record reached this
    // terminal, its paid receipt row did not (kept aside as it had no word of the lines here).
    // Paying the whole order here takes both receipts in full and fiscalises both on this
    // terminal's register: the other's payment is neither cleared nor counted as this sale's
    // charge, and its document makes no sale cut short of this terminal.
    void anotherTerminalsRowsOfAnOpenReceipt_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("document");
        QTest::newRow("its cash payment") << false << false;
        QTest::newRow("its card payment") << true << false;
        QTest::newRow("its cash payment and fiscal record") << false << true;
    }

    void anotherTerminalsRowsOfAnOpenReceipt()
    {
        QFETCH(bool, card);
        QFETCH(bool, document);
        QVERIFY(twoReceipts());
        env().terminalUuid.set(QStringLiteral("tr-here"));
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, system_uuid, "
                                    "terminal_uuid, created_at, updated_at) VALUES ('pay-there', ?, ?, 300, ?, 'tr-there', "
                                    "1700000200, 1700000200)"),
                     {card ? SellFixtures::Card : SellFixtures::Cash, kReceiptA, card ? QVariant(QStringLiteral("op-there")) : QVariant()}));
        if (document) {
            QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total, "
                                        "terminal_uuid, created_at, updated_at) VALUES ('fis-there', ?, 'sell', 41, 300, "
                                        "'tr-there', 1700000200, 1700000200)"),
                         {kReceiptA}));
        }
        QCOMPARE(dispatch(QStringLiteral("create_payment_flow"), payArgs({cash(1000)})), QVariantList());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        QCOMPARE(flagsOf(kReceiptB), QStringLiteral("1 1 1"));
        QCOMPARE(rows(QStringLiteral("SELECT receipt_uuid || ' ' || amount || ' ' || terminal_uuid FROM receipt_payment "
                                     "WHERE deleted_at IS NULL ORDER BY receipt_uuid, terminal_uuid")),
                 (QStringList{QStringLiteral("%1 300 tr-here").arg(kReceiptA), QStringLiteral("%1 300 tr-there").arg(kReceiptA),
                              QStringLiteral("%1 700 tr-here").arg(kReceiptB)}));
        QCOMPARE(scalar(QStringLiteral("SELECT total_amount FROM receipt WHERE uuid = ?"), {kReceiptA}).toInt(), 300);
        // Each document states the money taken here alone.
        QStringList stated;
        for (const Kkt::SellTask *sale : m_register->sales()) {
            for (const Kkt::PaymentItem &payment : sale->payments)
                stated << QStringLiteral("%1 %2 %3").arg(sale->receipt.uuid).arg(payment.type).arg(payment.sum);
        }
        stated.sort();
        QCOMPARE(stated, (QStringList{QStringLiteral("%1 0 300").arg(kReceiptA), QStringLiteral("%1 0 700").arg(kReceiptB)}));
        for (const QString &receipt : {kReceiptA, kReceiptB}) {
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal WHERE receipt_uuid = ? AND terminal_uuid = 'tr-here'"),
                            {receipt})
                         .toInt(),
                     1);
        }
    }

    // The back office away past the bound: a terminal that never heard another terminal of its
    // point pays without a question, one that heard another once asks as ever.
    void silenceAsksOnlyWhereAPeerWasHeard_data()
    {
        QTest::addColumn<bool>("peer");
        QTest::newRow("alone at the point") << false;
        QTest::newRow("another terminal heard once") << true;
    }

    void silenceAsksOnlyWhereAPeerWasHeard()
    {
        QFETCH(bool, peer);
        QVERIFY(twoReceipts());
        ContactWatch watch;
        watch.setPeriod(100);
        watch.officeHeard();
        if (peer)
            watch.heartbeat();
        // A second of silence is well past the bound of 150 ms.
        QVERIFY(QTest::qWaitFor([&watch] { return watch.silentSeconds() >= 1; }, 30000));
        QCOMPARE(watch.outOfTouch(), peer);
        QStringList asked;
        connect(&watch, &ContactWatch::request, this,
                [&asked](const QString &title, const QString &, const std::function<void(bool)> &answer) {
                    asked << title;
                    answer(true);
                });
        AppServices services = core().services();
        services.contactWatch = &watch;
        CreatePaymentFlow flow(&env(), services, payArgs({cash(1000)}));
        QCOMPARE(answerOfFlow(flow), QStringList());
        QCOMPARE(asked, peer ? QStringList{ContactWatch::noticeTitle()} : QStringList());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
    }

    // Out of touch (messages may have been lost and no catch-up has finished), paying asks the
    // cashier first: "yes" pays as ever, "no" pays nothing and says why.
    void outOfTouchAsksFirst_data()
    {
        QTest::addColumn<bool>("pay");
        QTest::newRow("paid on the cashier's word") << true;
        QTest::newRow("declined") << false;
    }

    void outOfTouchAsksFirst()
    {
        QFETCH(bool, pay);
        QVERIFY(twoReceipts());
        OutOfTouchWatch watch(pay);
        AppServices services = core().services();
        services.contactWatch = watch.watch();
        CreatePaymentFlow flow(&env(), services, payArgs({cash(1000)}));
        const QStringList answer = answerOfFlow(flow);
        const QStringList &asked = watch.asked();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith(ContactWatch::noticeTitle() + QLatin1Char('|')), qPrintable(asked.first()));
        QVERIFY(asked.first().endsWith(QStringLiteral("Оплатить заказ?")));
        if (pay) {
            QCOMPARE(answer, QStringList());
            QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        } else {
            QCOMPARE(answer.value(0), OutOfTouchQuestion::declinedText());
            QCOMPARE(flagsOf(kReceiptA), QStringLiteral("0 0 0"));
            QCOMPARE(flagsOf(kReceiptB), QStringLiteral("0 0 0"));
            QCOMPARE(livePayments(), QStringList());
            QCOMPARE(fiscalCount(kReceiptA) + fiscalCount(kReceiptB), 0);
        }
    }

    // One receipt named: only it is paid; a paid one named again is refused.
    void oneReceiptOfTwo()
    {
        QVERIFY(twoReceipts());
        QCOMPARE(dispatch(QStringLiteral("create_payment_flow"), payArgs({cash(300)}, kReceiptA)), QVariantList());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        QCOMPARE(flagsOf(kReceiptB), QStringLiteral("0 0 0"));
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toInt(), 0);
        const QVariantList again = dispatch(QStringLiteral("create_payment_flow"), payArgs({cash(300)}, kReceiptA));
        QCOMPARE(again, (QVariantList{QStringLiteral("Чек уже оплачен"), QString()}));
        QCOMPARE(fiscalCount(kReceiptA), 1);
    }

    // Card and cash over two receipts with the ledger of the charges; then
    // a declined second charge undoes everything and the ledger nets to 0.
    void cardOverTwoReceipts()
    {
        QVERIFY(twoReceipts());
        LedgerAcquiringService acquiring({SellFixtures::Card});
        AppServices services = core().services();
        services.acquiringService = &acquiring;
        CreatePaymentFlow flow(&env(), services, payArgs({cash(500), card(500)}));
        QCOMPARE(answerOfFlow(flow), QStringList());
        QCOMPARE(acquiring.net(), 500);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE system_uuid LIKE 'sys-%' "
                                       "AND deleted_at IS NULL"))
                     .toInt(),
                 2);
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        QCOMPARE(flagsOf(kReceiptB), QStringLiteral("1 1 1"));
    }

    // A card payment whose type a terminal of the point takes, but none of
    // the receipts' legal entity, is refused before anything is charged or
    // registered; a type no terminal takes at all is taken as paid.
    void cardWithoutTerminalForLegalEntity_data()
    {
        QTest::addColumn<bool>("anyTerminal");
        QTest::newRow("a terminal of another legal entity") << true;
        QTest::newRow("no terminal for the type at all") << false;
    }
    void cardWithoutTerminalForLegalEntity()
    {
        QFETCH(bool, anyTerminal);
        QVERIFY(twoReceipts());
        LedgerAcquiringService acquiring(anyTerminal ? QList<int>{SellFixtures::Card} : QList<int>{});
        acquiring.serveOnly({kLegalEntity + 1});
        AppServices services = core().services();
        services.acquiringService = &acquiring;
        CreatePaymentFlow flow(&env(), services, payArgs({cash(500), card(500)}));
        const QStringList answer = answerOfFlow(flow);
        if (!anyTerminal) {
            QCOMPARE(answer, QStringList());
            QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
            return;
        }
        QCOMPARE(answer.value(0), QStringLiteral("Нет терминала эквайринга для юр. лица «ООО «Ромашка»»"));
        QVERIFY(acquiring.ledger().isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE is_paid = 1")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM fiscal_task")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM card_operation")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE COALESCE(deleted_at, 0) = 0")).toInt(), 0);
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("0 0 0"));
        QCOMPARE(flagsOf(kReceiptB), QStringLiteral("0 0 0"));
    }

    void changeOverRegisters_data()
    {
        QTest::addColumn<QList<int>>("totals");
        QTest::addColumn<QJsonArray>("payments");
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("one register, change")
            << QList<int>{2240} << QJsonArray{cash(2500)} << 260 << false << QStringList{"Демо: cash 2500"};
        QTest::newRow("one register, cash and card")
            << QList<int>{2240} << QJsonArray{card(1000), cash(1500)} << 260 << false
            << QStringList{"Демо: cash 1500, card 1000"};
        QTest::newRow("two registers, change")
            << QList<int>{1730, 510} << QJsonArray{cash(2500)} << 260 << false
            << QStringList{"Демо: cash 1990", "Бар: cash 510"};
        QTest::newRow("two registers, exact money")
            << QList<int>{1730, 510} << QJsonArray{cash(2240)} << 0 << false
            << QStringList{"Демо: cash 1730", "Бар: cash 510"};
        QTest::newRow("two registers, cash and card")
            << QList<int>{1730, 510} << QJsonArray{card(1000), cash(1500)} << 260 << false
            << QStringList{"Демо: cash 1218, card 772", "Бар: cash 282, card 228"};
        // The first document, which stated the change, was made before the
        // sale was cut short: paid again, the second does not state it too.
        QTest::newRow("two registers, paid again after the first document")
            << QList<int>{1730, 510} << QJsonArray{cash(2500)} << 260 << true << QStringList{"Бар: cash 510"};
    }

    // An order split by legal entity onto the kitchen's and the bar's
    // registers: the change is stated on one document only, so the cash the
    // registers record adds up to what the guest handed over.
    void changeOverRegisters()
    {
        QFETCH(QList<int>, totals);
        QFETCH(QJsonArray, payments);
        QFETCH(int, change);
        QFETCH(bool, cutShort);
        QFETCH(QStringList, sent);
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder) && addSale(kOrder, kReceiptA, {totals.first()}));
        RecordingMockKktDevice *bar = nullptr;
        if (totals.size() > 1) {
            constexpr int kBar = 8;
            QVERIFY(addLegalEntity(kBar, QStringLiteral("ИП Бар"), QStringLiteral("770123456789")));
            bar = addRegister(kBar, QStringLiteral("kkt-bar"), QStringLiteral("Бар"));
            QVERIFY(addSale(kOrder, kReceiptB, {totals.at(1)}));
            QVERIFY(exec(QStringLiteral("UPDATE receipt SET legal_entity_id = ? WHERE uuid = ?"), {kBar, kReceiptB}));
        }
        if (cutShort) {
            QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("earlier"), kReceiptA, SellFixtures::Cash, totals.first()));
            QVERIFY(SellFixtures::addFiscal(db(), QStringLiteral("earlier-fiscal"), kReceiptA, QStringLiteral("777")));
        }

        QCOMPARE(dispatch(QStringLiteral("create_payment_flow"), payArgs(payments, {}, 0, change)), QVariantList());
        QStringList documents;
        for (const RecordingMockKktDevice *device : {m_register, bar}) {
            if (!device)
                continue;
            for (const Kkt::SellTask *sale : device->sales()) {
                int cashSum = 0;
                int cardSum = 0;
                for (const Kkt::PaymentItem &payment : sale->payments)
                    (payment.type == Kkt::PaymentItem::Cash ? cashSum : cardSum) += payment.sum;
                QString line = QStringLiteral("%1: cash %2").arg(device->name).arg(cashSum);
                if (cardSum > 0)
                    line += QStringLiteral(", card %1").arg(cardSum);
                documents << line;
            }
        }
        QCOMPARE(documents, sent);
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        if (bar)
            QCOMPARE(flagsOf(kReceiptB), QStringLiteral("1 1 1"));
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toInt(), 1);
    }

    void saleByShiftFiscalSwitch_data()
    {
        QTest::addColumn<bool>("fiscalShift");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<int>("registered");
        QTest::addColumn<QList<int>>("printed");
        QTest::addColumn<QString>("flags");
        QTest::newRow("fiscal shift") << true << "standard" << 1 << QList<int>{} << "1 1 1";
        QTest::newRow("shift without fiscalisation")
            << false << "standard" << 0 << QList<int>{Printing::FakeFiscal} << "1 0 1";
        QTest::newRow("shift without fiscalisation, intent schema")
            << false << "intent" << 0 << QList<int>{Printing::FakeFiscal} << "1 0 1";
    }

    // A general shift opened with its fiscal switch off has no shift open on
    // the register: the sale is printed as a non-fiscal receipt, nothing goes
    // to the register, the order closes as paid and the shift can be closed.
    void saleByShiftFiscalSwitch()
    {
        QFETCH(bool, fiscalShift);
        QFETCH(QString, schema);
        QFETCH(int, registered);
        QFETCH(QList<int>, printed);
        QFETCH(QString, flags);
        QVERIFY(preparePoint(true, fiscalShift));
        setSchema(schema);
        QVERIFY(selectNewOrder(kOrder) && addSale(kOrder, kReceiptA, {2240}));

        RecordingPrintService printer;
        printer.setOutcome(0, RecordingPrintService::Outcome::Printed);
        AppServices services = core().services();
        services.printService = &printer;
        CreatePaymentFlow flow(&env(), services, payArgs({cash(2500)}, {}, 0, 260));
        QCOMPARE(answerOfFlow(flow), QStringList());
        QCOMPARE(m_register->sales().size(), registered);
        QList<int> types;
        for (const RecordingPrintService::Print &print : printer.prints())
            types << print.type;
        QCOMPARE(types, printed);
        QCOMPARE(flagsOf(kReceiptA), flags);
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid || ' ' || is_closed FROM `order` WHERE uuid = ?"), {kOrder})
                     .toString(),
                 QStringLiteral("1 1"));

        // The shift closes as it was opened: no unpaid order is left over the sale.
        QVERIFY(insert(QStringLiteral("user_general"), {{QStringLiteral("id"), kUserId},
                                                        {QStringLiteral("firstname"), QStringLiteral("Анна")},
                                                        {QStringLiteral("is_active"), 1}}));
        QVERIFY(TestSupport::waitFor(env().userModel.update()));
        const QVariantList closed = dispatch(QStringLiteral("close_shift"), {{"is_fiscal", fiscalShift}});
        QCOMPARE(answerTexts(closed).value(0), QStringLiteral("false"));
        QVERIFY(scalar(QStringLiteral("SELECT closed_at FROM shift WHERE uuid = ?"), {kShift}).toLongLong() > 0);
    }

    void failureAtEachCommand_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<bool>("pastNoReturn");
        QTest::newRow("clear") << "clearPaymentCommand" << false;
        QTest::newRow("receipt payment") << "receiptPayment" << false;
        QTest::newRow("bonus expense") << "bonusExpenseCommand" << false;
        QTest::newRow("acquiring, second charge") << "acquiringCommand" << false;
        QTest::newRow("bonus replenishment") << "bonusReplenishmentCommand" << false;
        QTest::newRow("fiscal, first receipt") << "fiskalKktCommand" << false;
        QTest::newRow("fiscal, second receipt") << "fiskalKktCommand:second" << true;
        QTest::newRow("sync") << "SyncPaymentCommand" << true;
    }

    // Card, cash and bonuses over two receipts with one command made to fail.
    // Before the fiscal document everything is undone and the charges are
    // refunded; after it the receipts stay fiscal and paid and are queued.
    void failureAtEachCommand()
    {
        QFETCH(QString, failAt);
        QFETCH(bool, pastNoReturn);
        QVERIFY(twoReceipts(true));
        // An earlier attempt's payment, to be cleared and brought back.
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("old"), kReceiptA, SellFixtures::Cash, 300));
        const int balance = bonusBalance();
        PointConfig point = env().pointConfig.value();
        point.enable_bonus_replenishment_when_bonus_payment = true;
        env().pointConfig.set(point);

        LedgerAcquiringService acquiring({SellFixtures::Card, SellFixtures::Qr});
        AppServices services = core().services();
        services.acquiringService = &acquiring;
        // Each failure is one the terminal can meet: a refused write, a declined card, a register missing.
        const QMap<QString, QString> triggers{
            {"clearPaymentCommand", "BEFORE INSERT ON receipt_payment WHEN NEW.deleted_at IS NOT NULL"},
            {"receiptPayment", "BEFORE INSERT ON receipt_payment WHEN NEW.deleted_at IS NULL AND NEW.uuid <> 'old'"},
            {"bonusExpenseCommand", "BEFORE INSERT ON receipt_item WHEN NEW.expense_bonus > 0"},
            {"bonusReplenishmentCommand", "BEFORE INSERT ON client WHEN NEW.total_spent > 0"},
            // The client's change: only the sync step queues it (each fiscalised receipt goes out with its payments).
            {"SyncPaymentCommand", "BEFORE INSERT ON sync WHEN NEW.name = 'client'"},
        };
        if (triggers.contains(failAt)) {
            QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(triggers.value(failAt))));
        } else if (failAt == QLatin1String("acquiringCommand")) {
            acquiring.declinePurchase(2);
        } else if (failAt == QLatin1String("fiskalKktCommand")) {
            QVERIFY(exec(QStringLiteral("UPDATE receipt SET legal_entity_id = 8")));
        } else {
            QVERIFY(exec(QStringLiteral("UPDATE receipt SET legal_entity_id = 8 WHERE uuid = ?"), {kReceiptB}));
        }

        CreatePaymentFlow flow(&env(), services, payArgs({cash(400), card(200), card(300, 3)}, {}, 100));
        const QStringList answer = answerOfFlow(flow);
        QCOMPARE(answer.size(), 2);
        QVERIFY(!answer.first().isEmpty());

        if (!pastNoReturn) {
            QCOMPARE(acquiring.net(), 0);
            QCOMPARE(flagsOf(kReceiptA), QStringLiteral("0 0 0"));
            QCOMPARE(flagsOf(kReceiptB), QStringLiteral("0 0 0"));
            QCOMPARE(livePayments(), QStringList{QStringLiteral("%1 1 300").arg(kReceiptA)});
            QCOMPARE(scalar(QStringLiteral("SELECT SUM(COALESCE(expense_bonus, 0) + COALESCE(replenishment_bonus, 0)) "
                                           "FROM receipt_item"))
                         .toInt(),
                     0);
            QCOMPARE(bonusBalance(), balance);
            QCOMPARE(fiscalCount(kReceiptA) + fiscalCount(kReceiptB), 0);
            return;
        }
        // Past the fiscal document nothing is undone.
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        QCOMPARE(fiscalCount(kReceiptA), 1);
        QVERIFY(acquiring.net() > 0);
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE name = 'receipt' AND entity_uuid = ?"), {kReceiptA})
                    .toInt() > 0);
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE name = 'receipt_fiscal'")).toInt() > 0);
    }

    // The pay-order rule's refusal reaches the cashier with its reason, and nothing is paid.
    void aRefusedPaymentTellsItsReason()
    {
        QVERIFY(twoReceipts());
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET markcode = '0104600439931256215abcdefg', rr_status = 'blocked' "
                                    "WHERE receipt_uuid = ?"),
                     {kReceiptA}));
        PointConfig point = env().pointConfig.value();
        point.check_markcode_mode = QStringLiteral("basic");
        env().pointConfig.set(point);
        QCOMPARE(dispatch(QStringLiteral("create_payment_flow"), payArgs({cash(1000)})),
                 (QVariantList{QStringLiteral("Невозможно оплатить заказ!"),
                               QStringLiteral("Маркировка не прошла проверку: есть заблокированные товары")}));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE is_paid = 1")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCreatePaymentFlow)
#include "tst_createpaymentflow.moc"
