#include "IntegratorStandin.h"
#include "core/exceptions/TextException.h"
#include "flows/PaymentCommand/ClearPaymentCommand.h"
#include "flows/PaymentCommand/FiskalKktCommand.h"
#include "flows/PaymentCommand/NonFiskalKktCommand.h"
#include "flows/PaymentCommand/ReceiptPaymentCommand.h"
#include "flows/PaymentCommand/SyncPaymentCommand.h"
#include "services/docsInBox/egais/DocsInBoxEgaisService.h"
#include "support/PaymentFixtures.h"
#include "support/RecordingEgaisService.h"
#include "support/RecordingFiscalService.h"
#include "support/RecordingPrintService.h"

#include <QTest>

namespace {

const QString kOrder = TestSupport::fixtureUuid('o', 1);
// The smaller uuid first: the spreading visits receipts in uuid order.
const QString kReceiptA = TestSupport::fixtureUuid('a', 1);
const QString kReceiptB = TestSupport::fixtureUuid('b', 2);

// A spread as "receipt type value" per share, receipts named A and B.
QStringList sharesOf(const QJsonArray &spread)
{
    QStringList out;
    for (const QJsonValue &value : spread) {
        const QJsonObject share = value.toObject();
        QString receipt = share.value(QStringLiteral("receiptUuid")).toString();
        receipt = receipt == kReceiptA ? QStringLiteral("A") : receipt == kReceiptB ? QStringLiteral("B")
                                                                                     : QStringLiteral("C");
        out << QStringLiteral("%1 %2 %3")
                   .arg(receipt, share.value(QStringLiteral("type")).toString())
                   .arg(share.value(QStringLiteral("value")).toInteger());
    }
    return out;
}

QJsonObject pay(const QString &type, int value)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("value"), value}};
}

} // namespace

// The sale's commands one by one, on a real migrated database inside a whole
// core: what each writes, what its undo leaves, and the register, printer and
// queue it drives.
class TestPaymentCommands : public QObject, public PaymentTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void spreadOverOneReceipt_data()
    {
        QTest::addColumn<QJsonArray>("payments");
        QTest::addColumn<int>("due");
        QTest::addColumn<QStringList>("shares");

        QTest::newRow("cashless first, cash capped")
            << QJsonArray{pay("cash", 500), pay("cashless", 300)} << 700 << QStringList{"A cashless 300", "A cash 400"};
        QTest::newRow("cash above due is change") << QJsonArray{pay("cash", 1000)} << 700 << QStringList{"A cash 700"};
        QTest::newRow("nothing due any more")
            << QJsonArray{pay("cash", 700), pay("cash", 100)} << 700 << QStringList{"A cash 700"};
        QTest::newRow("nothing due at all") << QJsonArray{pay("cash", 100)} << 0 << QStringList{};
        QTest::newRow("other types pay nothing")
            << QJsonArray{pay("bonus", 100), pay("cash", 700)} << 700 << QStringList{"A cash 700"};
    }

    void spreadOverOneReceipt()
    {
        QFETCH(QJsonArray, payments);
        QFETCH(int, due);
        QFETCH(QStringList, shares);
        QCOMPARE(sharesOf(ReceiptPaymentCommand::spreadOverOne(payments, kReceiptA, due)), shares);
    }

    void spreadOverManyReceipts_data()
    {
        QTest::addColumn<QJsonArray>("payments");
        QTest::addColumn<int>("dueA");
        QTest::addColumn<int>("dueB");
        QTest::addColumn<QStringList>("shares");

        QTest::newRow("one cash payment") << QJsonArray{pay("cash", 1000)} << 300 << 700
                                          << QStringList{"A cash 300", "B cash 700"};
        // The card is charged what was entered; the cash excess is change.
        QTest::newRow("payments above the order")
            << QJsonArray{pay("cash", 600), pay("cashless", 600)} << 300 << 700
            << QStringList{"A cash 120", "A cashless 180", "B cash 280", "B cashless 420"};
        // Shares add up to each payment and to each receipt's due.
        QTest::newRow("rounding remainders")
            << QJsonArray{pay("cashless", 100), pay("cash", 900)} << 333 << 667
            << QStringList{"A cashless 33", "A cash 300", "B cashless 67", "B cash 600"};
        QTest::newRow("payments of nothing") << QJsonArray{pay("cash", 0), pay("cashless", 0)} << 300 << 700
                                             << QStringList{"A cash 0", "A cashless 0", "B cash 0", "B cashless 0"};
        QTest::newRow("nothing due") << QJsonArray{pay("cash", 100)} << 0 << 0 << QStringList{};
        // The last receipt takes the remainder.
        QTest::newRow("part payment") << QJsonArray{pay("cash", 501)} << 500 << 500
                                      << QStringList{"A cash 250", "B cash 251"};
    }

    void spreadOverManyReceipts()
    {
        QFETCH(QJsonArray, payments);
        QFETCH(int, dueA);
        QFETCH(int, dueB);
        QFETCH(QStringList, shares);
        // Given B first: the order of the dues must not matter.
        const QStringList got =
            sharesOf(ReceiptPaymentCommand::spreadOverMany(payments, {{kReceiptB, dueB}, {kReceiptA, dueA}}));
        QCOMPARE(got, shares);
        qint64 total = 0;
        for (const QString &share : got)
            total += share.section(QLatin1Char(' '), 2).toLongLong();
        QVERIFY(total <= dueA + dueB);
    }

    // A part payment over receipts of equal dues: every receipt but the last
    // gets its share rounded down, the last the remainder, so no kopeck moves
    // to a receipt in the middle, which may belong to another legal entity.
    void lastReceiptTakesTheRemainder_data()
    {
        QTest::addColumn<QList<qint64>>("dues");
        QTest::addColumn<int>("paid");
        QTest::addColumn<QList<qint64>>("shares");
        QTest::newRow("three of 150 paid 100") << QList<qint64>{150, 150, 150} << 100 << QList<qint64>{33, 33, 34};
        QTest::newRow("three of 150 paid 200") << QList<qint64>{150, 150, 150} << 200 << QList<qint64>{66, 66, 68};
        QTest::newRow("two of 100 paid 1") << QList<qint64>{100, 100} << 1 << QList<qint64>{0, 1};
        QTest::newRow("uneven dues") << QList<qint64>{100, 200, 300} << 100 << QList<qint64>{16, 33, 51};
        QTest::newRow("paid in full") << QList<qint64>{150, 150, 150} << 450 << QList<qint64>{150, 150, 150};
    }

    void lastReceiptTakesTheRemainder()
    {
        QFETCH(QList<qint64>, dues);
        QFETCH(int, paid);
        QFETCH(QList<qint64>, shares);
        QList<QPair<QString, qint64>> receipts;
        for (qsizetype i = 0; i < dues.size(); ++i)
            receipts.append({TestSupport::fixtureUuid('c', int(i) + 1), dues.at(i)});
        const QJsonArray spread = ReceiptPaymentCommand::spreadOverMany(QJsonArray{pay("cash", paid)}, receipts);
        QList<qint64> got;
        for (const QJsonValue &share : spread)
            got << share.toObject().value(QStringLiteral("value")).toInteger();
        QCOMPARE(got, shares);
    }

    void cashlessAboveDueIsRefused_data()
    {
        QTest::addColumn<QJsonArray>("payments");
        QTest::addColumn<bool>("many");
        QTest::newRow("one receipt") << QJsonArray{pay("cashless", 300), pay("cashless", 500)} << false;
        QTest::newRow("two receipts") << QJsonArray{pay("cash", 100), pay("cashless", 1001)} << true;
    }

    void cashlessAboveDueIsRefused()
    {
        QFETCH(QJsonArray, payments);
        QFETCH(bool, many);
        bool refused = false;
        try {
            if (many)
                ReceiptPaymentCommand::spreadOverMany(payments, {{kReceiptA, 300}, {kReceiptB, 700}});
            else
                ReceiptPaymentCommand::spreadOverOne(payments, kReceiptA, 700);
        } catch (const TextException &e) {
            refused = e.message() == QStringLiteral("Сумма безналичной оплаты больше суммы к оплате");
        }
        QVERIFY(refused);
    }

    // A card payment entered again after a charge of its type stands on one
    // receipt goes to the others, when they can take it all.
    void cardEnteredAgainSkipsTheReceiptItCharged_data()
    {
        QTest::addColumn<int>("dueB");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("chargedType");
        QTest::addColumn<QStringList>("shares");
        QTest::newRow("A charged by card: all to B")
            << 700 << 350 << 2 << QStringList{"A cash 150", "A cashless 0", "B cash 350", "B cashless 350"};
        QTest::newRow("B cannot take it all: spread over both")
            << 100 << 200 << 2 << QStringList{"A cash 30", "A cashless 120", "B cash 20", "B cashless 80"};
        QTest::newRow("A charged by another type: spread over both")
            << 700 << 350 << 5 << QStringList{"A cash 88", "A cashless 62", "B cash 412", "B cashless 288"};
    }
    void cardEnteredAgainSkipsTheReceiptItCharged()
    {
        QFETCH(int, dueB);
        QFETCH(int, card);
        QFETCH(int, chargedType);
        QFETCH(QStringList, shares);
        QJsonObject cash = pay("cash", 150 + dueB - card);
        cash.insert(QStringLiteral("typeId"), 1);
        QJsonObject cashless = pay("cashless", card);
        cashless.insert(QStringLiteral("typeId"), 2);
        const QJsonArray spread = ReceiptPaymentCommand::spreadOverMany(
            QJsonArray{cash, cashless}, {{kReceiptA, 150}, {kReceiptB, dueB}}, {{kReceiptA, {chargedType}}});
        QCOMPARE(sharesOf(spread), shares);
    }

    // Two receipts paid in cash and by card: rows, paid sums, and the undo.
    void receiptPaymentRecordsAndUndoes()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {100, 200}));
        QVERIFY(addSale(kOrder, kReceiptB, {700}, QStringLiteral("usn")));

        ReceiptPaymentCommand command(&env(), core().services(), payArgs({cash(500), card(500)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QCOMPARE(livePayments(), (QStringList{QStringLiteral("%1 1 150").arg(kReceiptA),
                                              QStringLiteral("%1 2 150").arg(kReceiptA),
                                              QStringLiteral("%1 1 350").arg(kReceiptB),
                                              QStringLiteral("%1 2 350").arg(kReceiptB)}));
        QCOMPARE(scalar(QStringLiteral("SELECT total_amount FROM receipt WHERE uuid = ?"), {kReceiptA}).toInt(), 300);
        QCOMPARE(scalar(QStringLiteral("SELECT total_amount FROM receipt WHERE uuid = ?"), {kReceiptB}).toInt(), 700);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(DISTINCT created_by) || ' ' || MIN(created_by) FROM receipt_payment"))
                     .toString(),
                 QStringLiteral("1 %1").arg(kUserId));

        QCOMPARE(answerOf(command.down()), QStringList());
        QVERIFY(livePayments().isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment")).toInt(), 4);
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(total_amount) FROM receipt")).toInt(), 0);
    }

    void receiptPaymentRefusals_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("answer");
        QTest::newRow("no payment and no bonuses") << payArgs({}) << QStringList{"Не выбран тип оплаты", ""};
        QTest::newRow("card above due")
            << payArgs({card(301)}) << QStringList{"Сумма безналичной оплаты больше суммы к оплате", "К оплате 300, безналичными 301"};
    }

    void receiptPaymentRefusals()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, answer);
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        ReceiptPaymentCommand command(&env(), core().services(), args);
        QCOMPARE(answerOf(command.up()), answer);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment")).toInt(), 0);
    }

    void receiptPaymentOfPaidOrderIsRefused()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET is_paid = 1")));
        ReceiptPaymentCommand command(&env(), core().services(), payArgs({cash(300)}));
        QCOMPARE(answerOf(command.up()).value(0), QStringLiteral("Невозможно оплатить заказ!"));
    }

    // Earlier payments of the receipts go; those of a return receipt and of other orders stay.
    void clearPaymentClearsAndRestores()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        QVERIFY(addSale(kOrder, kReceiptB, {700}));
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET type = 'return' WHERE uuid = ?"), {kReceiptB}));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kReceiptA, SellFixtures::Cash, 100));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p2"), kReceiptA, SellFixtures::Card, 200));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p3"), kReceiptB, SellFixtures::Cash, 700));

        ClearPaymentCommand command(&env(), core().services(), payArgs({cash(300)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QCOMPARE(livePayments(), QStringList{QStringLiteral("%1 1 700").arg(kReceiptB)});
        QCOMPARE(answerOf(command.down()), QStringList());
        QCOMPARE(livePayments().size(), 3);
        QCOMPARE(scalar(QStringLiteral("SELECT amount FROM receipt_payment WHERE uuid = 'p2'")).toInt(), 200);
    }

    // Under the standard schema both receipts end fiscal, printed, paid and
    // closed, each with one register document, and the order is closed.
    void fiscalSaleFlagsReceiptsAndClosesOrder()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        QVERIFY(addSale(kOrder, kReceiptB, {700}, QStringLiteral("usn")));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kReceiptA, SellFixtures::Cash, 300));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p2"), kReceiptB, SellFixtures::Cash, 700));

        FiskalKktCommand command(&env(), core().services(), payArgs({cash(1000)}));
        QVERIFY(!command.passedPointOfNoReturn());
        QCOMPARE(answerOf(command.up()), QStringList());
        QVERIFY(command.passedPointOfNoReturn());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        QCOMPARE(flagsOf(kReceiptB), QStringLiteral("1 1 1"));
        QCOMPARE(fiscalCount(kReceiptA), 1);
        QCOMPARE(fiscalCount(kReceiptB), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid || is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toString(),
                 QStringLiteral("11"));
        QTRY_VERIFY(env().order.value().is_closed);
    }

    // The register's work dropped unanswered (the register stopped under it) is
    // a failure: the receipt keeps its flags and has no document.
    void fiscalSaleDroppedByTheRegister()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kReceiptA, SellFixtures::Cash, 300));
        const QString flags = flagsOf(kReceiptA);
        RecordingFiscalService fiscal;
        fiscal.dropFrom(1);
        AppServices services = core().services();
        services.fiscalKktService = &fiscal;

        FiskalKktCommand command(&env(), services, payArgs({cash(300)}));
        QCOMPARE(answerOf(command.up()), (QStringList{"ККТ не подключен", "Проверьте ККТ"}));
        QCOMPARE(fiscal.calls().size(), 1);
        QVERIFY(!command.passedPointOfNoReturn());
        QCOMPARE(fiscalCount(kReceiptA), 0);
        QCOMPARE(flagsOf(kReceiptA), flags);
    }

    // A receipt whose payment was cut short after the register answered gets
    // its flags, not a second document.
    void fiscalSaleNeverFiscalisesTwice()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kReceiptA, SellFixtures::Cash, 300));
        QVERIFY(SellFixtures::addFiscal(db(), QStringLiteral("f1"), kReceiptA, QStringLiteral("12345")));

        FiskalKktCommand command(&env(), core().services(), payArgs({cash(300)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QCOMPARE(fiscalCount(kReceiptA), 1);
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 1 1"));
        QVERIFY(command.passedPointOfNoReturn());
    }

    // Under "intent" the receipt is fiscal and printed, not paid; the order stays open.
    void fiscalSaleUnderIntent()
    {
        QVERIFY(preparePoint());
        PointConfig point = env().pointConfig.value();
        point.payment_schema = QStringLiteral("intent");
        env().pointConfig.set(point);
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kReceiptA, SellFixtures::Card, 300));
        FiskalKktCommand command(&env(), core().services(), payArgs({card(300)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("0 1 1"));
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toInt(), 0);
    }

    // No register for the legal entity: the failure comes before any document.
    void fiscalSaleWithoutRegister()
    {
        QVERIFY(preparePoint(false));
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        FiskalKktCommand command(&env(), core().services(), payArgs({cash(300)}));
        QCOMPARE(answerOf(command.up()).value(0), QStringLiteral("ККТ не выбран"));
        QVERIFY(!command.passedPointOfNoReturn());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("0 0 0"));
    }

    // A strong-alcohol receipt is reported to EGAIS with the register's name
    // before it is fiscalised; a refusal there leaves it unfiscalised.
    void fiscalSaleReportsAlcoholFirst()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kReceiptA, SellFixtures::Cash, 300));
        QVERIFY(exec(QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, updated_at) "
                                    "VALUES (50, 'nom-50', 'Водка', 'strong_alcohol', 1, 1)")));
        QVERIFY(exec(QStringLiteral("UPDATE menu SET nomenclature_id = 50 WHERE id = ?"), {SellFixtures::Soup}));

        RecordingEgaisService egais;
        AppServices services = core().services();
        services.docsInBoxEgaisService = &egais;
        egais.failCloseWith(QStringLiteral("ЕГАИС недоступен"), QStringLiteral("нет связи"));
        FiskalKktCommand refused(&env(), services, payArgs({cash(300)}));
        QCOMPARE(answerOf(refused.up()), (QStringList{"ЕГАИС недоступен", "нет связи"}));
        QCOMPARE(fiscalCount(kReceiptA), 0);

        egais.failCloseWith(QString(), QString());
        FiskalKktCommand command(&env(), services, payArgs({cash(300)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QCOMPARE(fiscalCount(kReceiptA), 1);
        const QList<RecordingEgaisService::Call> calls = egais.calls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last().operation, QStringLiteral("closeOrder"));
        QCOMPARE(calls.last().items, QStringList{QStringLiteral("Демо")});
    }

    // The integrator as the terminal reports to it: nothing to do without an
    // entry for the legal entity; with one, an empty register name is a
    // malformed request, a refused close stops the payment with the
    // integrator's refusal, and a return needs an accepted close.
    void egaisCloseAndReturn()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        DocsInBoxEgaisService egais(&env(), core().services().logicService, core().services().printService);
        egais.run();
        QCOMPARE(answerOf(egais.closeOrder(kReceiptA, QStringLiteral("Демо")).then([] { return FlowResult(); })),
                 QStringList());
        QCOMPARE(answerOf(egais.returnOrder(kReceiptA).then([] { return FlowResult(); })), QStringList());

        IntegratorStandin integrator(QStringLiteral("t"));
        QVERIFY(integrator.listen());
        integrator.script(IntegratorStandin::CloseOrder, {IntegratorStandin::refusal(406, "Чек не найден")});
        DocsInBoxConfig config;
        config.instances.insert(kLegalEntity, DocsInBoxConfig::InstanceConfig(integrator.baseUrl(),
                                                                              QStringLiteral("t"), true, true, false));
        env().docsInBoxConfig.set(config);
        egais.run();
        const auto failure = [](VoidFuture future) {
            try {
                TestSupport::waitFor(future);
                future.waitForFinished();
            } catch (const AppException &e) {
                return e.message();
            }
            return QString();
        };
        QCOMPARE(failure(egais.closeOrder(kReceiptA, QString())), QStringLiteral("Неправильный запрос к ЕГАИС"));
        QCOMPARE(failure(egais.returnOrder(kReceiptA)), QString());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM docs_in_box")).toInt(), 0);

        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kReceiptA, SellFixtures::Cash, 300));
        QVERIFY(exec(QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, updated_at) "
                                    "VALUES (50, 'nom-50', 'Водка', 'strong_alcohol', 1, 1)")));
        QVERIFY(exec(QStringLiteral("UPDATE menu SET nomenclature_id = 50 WHERE id = ?"), {SellFixtures::Soup}));
        AppServices services = core().services();
        services.docsInBoxEgaisService = &egais;
        FiskalKktCommand refused(&env(), services, payArgs({cash(300)}));
        QCOMPARE(answerOf(refused.up()).value(0), QStringLiteral("Ошибка в бизнес-логике"));
        QCOMPARE(fiscalCount(kReceiptA), 0);
        egais.stop();
        TestSupport::settlePoolWork();
    }

    // One copy of both receipts goes to the printer; the receipts end paid and
    // printed but not fiscal, and the order is closed.
    void nonFiscalReceiptPrintsOnceAndMarks()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {1000}));
        QVERIFY(addSale(kOrder, kReceiptB, {700}, QStringLiteral("usn")));
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET quantity = 3, expense_bonus = 0 WHERE receipt_uuid = ?"),
                     {kReceiptA}));

        RecordingPrintService printer;
        printer.setOutcome(0, RecordingPrintService::Outcome::Printed);
        AppServices services = core().services();
        services.printService = &printer;
        NonFiskalKktCommand command(&env(), services, payArgs({cash(1000, false), card(700)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QVERIFY(command.passedPointOfNoReturn());
        QCOMPARE(printer.prints().size(), 1);
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 0 1"));
        QCOMPARE(flagsOf(kReceiptB), QStringLiteral("1 0 1"));
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toInt(), 1);
        const QStringList printed = printer.prints().first().lines;
        QVERIFY(printed.join(QLatin1Char('\n')).contains(kInn));
    }

    void nonFiscalLines_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("bonus");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("price");
        QTest::newRow("thirds") << 1000 << 0 << 3.0 << 1000 << 333;
        QTest::newRow("weight") << 1000 << 0 << 0.6 << 1000 << 1667;
        QTest::newRow("bonus paid part") << 1000 << 300 << 1.0 << 700 << 700;
        QTest::newRow("no quantity") << 500 << 0 << 0.0 << 500 << 500;
    }

    void nonFiscalLines()
    {
        QFETCH(int, total);
        QFETCH(int, bonus);
        QFETCH(double, quantity);
        QFETCH(int, amount);
        QFETCH(int, price);
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {total}));
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET quantity = ?, expense_bonus = ?, recipe_id = 9"),
                     {quantity, bonus}));
        NonFiskalKktCommand command(&env(), core().services(), payArgs({cash(total, false)}));
        Receipt receipt;
        receipt.uuid = kReceiptA;
        receipt.legal_entity_id = kLegalEntity;
        const QList<Kkt::ReceiptItem> lines = QtConcurrent::run([&] { return command.receiptLines({receipt}); }).result();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().total, amount);
        QCOMPARE(lines.first().price, price);
        QCOMPARE(lines.first().name, QStringLiteral("Суп,Большая"));
    }

    void nonFiscalPaymentLines()
    {
        const QList<Kkt::PaymentItem> lines =
            NonFiskalKktCommand::paymentLines({pay("cash", 100), pay("Cash", 200), pay("cashless", 300)});
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).type, int(Kkt::PaymentItem::Cash));
        QCOMPARE(lines.at(1).type, int(Kkt::PaymentItem::Electronic));
        QCOMPARE(lines.at(2).sum, 300);
    }

    // Without a printer that takes the copy nothing is printed, the sale goes
    // on and, nothing being in the customer's hands, it can still be undone.
    void nonFiscalReceiptWithoutPrinter_data()
    {
        QTest::addColumn<bool>("raisesNoSettings");
        QTest::addColumn<QString>("schema");
        QTest::newRow("no printer takes the copy") << false << QStringLiteral("standard");
        QTest::newRow("no printer configured at all") << true << QStringLiteral("standard");
        // The undo takes back what up() set whatever the schema.
        QTest::newRow("intent") << false << QStringLiteral("intent");
    }

    void nonFiscalReceiptWithoutPrinter()
    {
        QFETCH(bool, raisesNoSettings);
        QFETCH(QString, schema);
        QVERIFY(preparePoint());
        PointConfig point = env().pointConfig.value();
        point.payment_schema = schema;
        env().pointConfig.set(point);
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {300}));
        RecordingPrintService printer;
        printer.setOutcome(0, RecordingPrintService::Outcome::ThrownAtOnce);
        AppServices services = core().services();
        if (raisesNoSettings)
            services.printService = &printer;
        NonFiskalKktCommand command(&env(), services, payArgs({cash(300, false)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QVERIFY(!command.passedPointOfNoReturn());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("1 0 1"));
        QCOMPARE(answerOf(command.down()), QStringList());
        QCOMPARE(flagsOf(kReceiptA), QStringLiteral("0 0 0"));
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toInt(), 0);
    }

    // The whole order: the order, its sale receipts, the fiscal record, the
    // live payments and items, in this order, and nothing of a return receipt.
    void syncQueuesTheOutcome()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {100, 200}));
        QVERIFY(addSale(kOrder, kReceiptB, {700}));
        QVERIFY(addSale(kOrder, QStringLiteral("ret"), {50}));
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET type = 'return' WHERE uuid = 'ret'")));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p1"), kReceiptA, SellFixtures::Cash, 300));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p2"), kReceiptB, SellFixtures::Cash, 700));
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("p3"), kReceiptB, SellFixtures::Cash, 1, 1700000000));
        QVERIFY(SellFixtures::addFiscal(db(), QStringLiteral("f1"), kReceiptA, QStringLiteral("1")));

        SyncPaymentCommand command(&env(), core().services(), payArgs({cash(1000)}));
        QCOMPARE(answerOf(command.up()), QStringList());
        QCOMPARE(rows(QStringLiteral("SELECT name FROM sync ORDER BY rowid")),
                 (QStringList{"order", "receipt", "receipt", "receipt_fiscal", "receipt_payment", "receipt_payment",
                              "receipt_item", "receipt_item", "receipt_item"}));
        // The order's change carries the whole row, not only what the payment changed.
        QVERIFY(queued(QStringLiteral("order")).first().contains(QStringLiteral("number")));
        QCOMPARE(answerOf(command.down()), QStringList());
        QCOMPARE(queuedCount(), 9);
    }

    // The sale's steps queue their rows with their writes; the sync step
    // after them finds every version queued already, and a second sync step
    // queues nothing: each row goes to the back office once.
    void aPaidSalesRowsAreQueuedOnce()
    {
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceiptA, {100, 200}));
        QVERIFY(exec(QStringLiteral("DELETE FROM sync")));
        const QJsonObject args = payArgs({cash(300)});
        ReceiptPaymentCommand payment(&env(), core().services(), args);
        QCOMPARE(answerOf(payment.up()), QStringList());
        FiskalKktCommand fiscal(&env(), core().services(), args);
        QCOMPARE(answerOf(fiscal.up()), QStringList());
        SyncPaymentCommand sync(&env(), core().services(), args);
        QCOMPARE(answerOf(sync.up()), QStringList());
        const QString twice = QStringLiteral(
            "SELECT COUNT(*) FROM sync a JOIN sync b ON a.entity_uuid = b.entity_uuid AND a.body = b.body AND a.id < b.id");
        QCOMPARE(scalar(twice).toInt(), 0);
        const int queued = queuedCount();
        // Every row of the paid sale is there, the lines included.
        for (const char *table : {"order", "receipt", "receipt_fiscal", "receipt_payment", "receipt_item"})
            QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE name = ?"), {QString::fromLatin1(table)}).toInt() > 0, table);

        SyncPaymentCommand again(&env(), core().services(), args);
        QCOMPARE(answerOf(again.up()), QStringList());
        QCOMPARE(queuedCount(), queued);
    }
};

QTEST_GUILESS_MAIN(TestPaymentCommands)
#include "tst_paymentcommands.moc"
