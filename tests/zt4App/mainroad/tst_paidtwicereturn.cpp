#include "KassatkaStandin.h"
#include "flows/CreateReturnPaymentFlow.h"
#include "flows/FlowFactory.h"
#include "services/paidtwice/PaidTwiceNotice.h"
#include "services/printing/documents/XReportDocument.h"
#include "services/received/PaidElsewhere.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/DbTestSupport.h"
#include "support/LedgerAcquiringService.h"
#include "support/PaymentCrashScenario.h"
#include "support/PointFiles.h"
#include "support/PrintedLines.h"
#include "support/SyncDbBackOffice.h"
#include "support/TerminalTurns.h"
#include "support/TestSupport.h"
#include "support/TwoTerminalPoint.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PaymentCrashScenario;

namespace {

const QString kHere = QStringLiteral("aaaa");
const QString kThere = QStringLiteral("hall");
// A second soup of receipt A that this terminal sold and the hall's version, which stands, does not hold.
const QString kLateLine = kReceiptA + QStringLiteral("-late");

} // namespace

// Receipt A is paid here (its soup and a late soup, 4,50) on this terminal's
// Kassatka register, and by the hall before (3,00, the soup alone), whose
// version of the receipt stands. The lasting notice offers the return of the
// payment taken here: one tap returns it, by its own kind, with a return
// document on the register that made the sale document listing what that one
// listed; the shift page, the X report and the back office then count one
// payment, and the notice is gone, acknowledged or not, for good.
class TestPaidTwiceReturn : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<QJSEngine> m_js;
    QJSValue m_callback;
    std::unique_ptr<SyncDbBackOffice> m_office;
    std::unique_ptr<KassatkaStandin> m_register;
    std::unique_ptr<KassatkaStandin> m_registerB;
    HttpSyncDBService *m_exchange = nullptr;
    // Books the card's purchases and refunds.
    LedgerAcquiringService m_card{{SellFixtures::Card}};
    // The flows the notice runs, kept to their end.
    QList<std::shared_ptr<IFlow>> m_flows;

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        return DbTestSupport::scalar(db(), sql, values);
    }
    QStringList registers() const { return {m_register->baseUrl(), m_registerB->baseUrl()}; }
    PaidTwiceNotice *notice() const { return m_core->paidTwiceNotice(); }

    void open()
    {
        DbTestSupport::useTemporaryHome(*m_home);
        m_core = std::make_unique<AppCore>();
        m_core->env()->terminalUuid.set(kHere);
        enter(*m_core, registers());
        m_js = std::make_unique<QJSEngine>();
        m_exchange = PointFiles::exchangeWith(*m_core, m_office->port());
    }
    void close() { TerminalTurns::stop(m_core, m_js, m_callback); }

    // The return flows run as the screen's dispatch does, the card through the ledger.
    void dispatchThroughTheLedger()
    {
        notice()->setDispatch([this](const QString &name, const QJsonObject &args) {
            AppServices services = m_core->services();
            services.acquiringService = &m_card;
            std::shared_ptr<IFlow> flow(FlowFactory::create(name, m_core->env(), services, args));
            m_flows << flow;
            return flow->run().then([](const FlowResult &result) {
                if (!result.isEmpty() && result.first().toBool())
                    throw TextException(result.first().toString(), result.size() > 1 ? result.at(1).toString() : QString());
                return result;
            });
        });
    }

    void look()
    {
        notice()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(notice()->idle(), 30000);
    }

    // The hall's payment, and its version of the receipt: the late soup is not in it.
    QJsonObject hallsPayment() const
    {
        return {{"uuid", "pay-hall"},          {"payment_type_id", SellFixtures::Cash}, {"receipt_uuid", kReceiptA},
                {"amount", 300},               {"terminal_uuid", kThere},               {"created_at", 1700000200},
                {"updated_at", 1700000200}};
    }
    bool hallPaidFirst()
    {
        const QJsonObject row = hallsPayment();
        m_office->put(QStringLiteral("receipt_payment"), row);
        return SellFixtures::exec(db(), QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, "
                                                       "terminal_uuid, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                  {row["uuid"].toString(), SellFixtures::Cash, kReceiptA, 300, kThere, 1700000200, 1700000200})
            && SellFixtures::exec(db(), QStringLiteral("UPDATE receipt_item SET deleted_at = 1700000300 WHERE uuid = ?"), {kLateLine})
            && SellFixtures::exec(db(), QStringLiteral("UPDATE receipt SET total_amount = 300 WHERE uuid = ?"), {kReceiptA});
    }

    // A document's lines as registered, without the texts printed around them.
    static QJsonArray goods(const QJsonObject &document)
    {
        QJsonArray lines;
        for (const QJsonValue &line : document.value(QStringLiteral("Lines")).toArray()) {
            QJsonObject item = line.toObject();
            item.remove(QStringLiteral("PreText"));
            item.remove(QStringLiteral("PostText"));
            lines.append(item);
        }
        return lines;
    }

    qint64 revenueOfTheXReport()
    {
        Printing::XReportDocument report(kShift, m_core->env());
        const QFuture<void> gathered = report.init();
        if (!TestSupport::waitFor(gathered, 30000))
            return -1;
        return PrintedLines::digitsOf(PrintedLines::tableSum(PrintedLines::of(report), QStringLiteral("ИТОГО ВЫРУЧКА")))
            .toLongLong();
    }

    // Kopecks the back office holds as paid: live sale payments less live return payments.
    qint64 paidAtTheOffice() const
    {
        qint64 paid = 0;
        for (const QJsonObject &row : m_office->rows(QStringLiteral("receipt_payment"))) {
            if (row.value(QStringLiteral("deleted_at")).toInteger() != 0)
                continue;
            const QJsonObject receipt = m_office->row(QStringLiteral("receipt"), row.value(QStringLiteral("receipt_uuid")).toString());
            const bool isReturn = receipt.value(QStringLiteral("type")).toString() == QLatin1String("return");
            paid += (isReturn ? -1 : 1) * row.value(QStringLiteral("amount")).toInteger();
        }
        return paid;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_office = std::make_unique<SyncDbBackOffice>();
        m_register = std::make_unique<KassatkaStandin>();
        m_registerB = std::make_unique<KassatkaStandin>();
        m_register->shiftOpen = m_registerB->shiftOpen = true;
        QVERIFY(m_office->port() != 0 && m_register->listen() && m_registerB->listen());
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_home->isValid());
        open();
        QVERIFY(TwoTerminalPoint::seedRegistersAndCashier(db(), registers()));
        SellFixtures::LineRow late;
        late.uuid = kLateLine;
        late.receipt = kReceiptA;
        late.price = late.total = late.menuPrice = 150;
        late.createdAt = 1700000001;
        QVERIFY(SellFixtures::addLine(db(), late));
        close();
        open();
    }

    void cleanup()
    {
        close();
        m_flows.clear();
        m_home.reset();
        m_registerB.reset();
        m_register.reset();
        m_office.reset();
    }

    void thePaymentTakenHereIsReturnedFromTheNotice_data()
    {
        QTest::addColumn<int>("cash");
        QTest::addColumn<int>("card");
        QTest::addColumn<bool>("acknowledgedFirst");
        QTest::newRow("cash") << 450 << 0 << false;
        QTest::newRow("card") << 0 << 450 << false;
        QTest::newRow("cash and card, after the cashier acknowledged it") << 150 << 300 << true;
    }

    void thePaymentTakenHereIsReturnedFromTheNotice()
    {
        QFETCH(int, cash);
        QFETCH(int, card);
        QFETCH(bool, acknowledgedFirst);
        QCOMPARE(pay(*m_core, &m_card, paymentOf(cash, card, kReceiptA)), QStringList{});
        QCOMPARE(m_register->requests(QStringLiteral("Complex")).size(), 1);
        const QJsonObject sold = m_register->requests(QStringLiteral("Complex")).first().body;
        QCOMPARE(sold.value(QStringLiteral("Lines")).toArray().size(), 2);
        QVERIFY(hallPaidFirst());
        look();
        QCOMPARE(notice()->text(), PaidElsewhere::paidTwiceText(1, 450, 300) + QStringLiteral(": верните оплату этого терминала, 4,50 ₽"));
        QVERIFY(notice()->canReturn());
        // Both payments counted as takings: 7,50 for 3,00 of goods.
        QCOMPARE(revenueOfTheXReport(), 750);

        if (acknowledgedFirst) {
            notice()->acknowledge();
            QTRY_VERIFY_WITH_TIMEOUT(notice()->idle(), 30000);
            QCOMPARE(notice()->text(), QString());
            // Still findable, whole, after a restart too.
            close();
            open();
            look();
            QCOMPARE(notice()->text(), QString());
            QCOMPARE(notice()->owedText(),
                     PaidElsewhere::paidTwiceText(1, 450, 300) + QStringLiteral(": верните оплату этого терминала, 4,50 ₽"));
            QVERIFY(notice()->canReturn());
        }

        // Cash through the core's own dispatch; a card through the ledger.
        if (card > 0)
            dispatchThroughTheLedger();
        notice()->returnPayment();
        QVERIFY(notice()->returning());
        QTRY_VERIFY_WITH_TIMEOUT(notice()->idle(), 30000);
        QCOMPARE(notice()->returnError(), QString());
        QCOMPARE(notice()->text(), QString());
        QCOMPARE(notice()->owedText(), QString());
        QVERIFY(!notice()->canReturn());

        // The return document on the register that sold, listing what its sale document listed.
        const QList<KassatkaRequest> documents = m_register->requests(QStringLiteral("Complex"));
        QCOMPARE(documents.size(), 2);
        const QJsonObject returned = documents.last().body;
        QVERIFY2(returned.value(QStringLiteral("DocumentType")) != sold.value(QStringLiteral("DocumentType")),
                 QJsonDocument(returned).toJson().constData());
        QCOMPARE(goods(returned), goods(sold));
        QCOMPARE(returned.value(QStringLiteral("Cash")), sold.value(QStringLiteral("Cash")));
        QCOMPARE(returned.value(QStringLiteral("NonCash")), sold.value(QStringLiteral("NonCash")));
        QCOMPARE(m_registerB->requests(QStringLiteral("Complex")).size(), 0);
        // The card back to the card it was charged on.
        QStringList refunds;
        QStringList purchases;
        for (const LedgerAcquiringService::Entry &entry : m_card.ledger())
            (entry.operation == QLatin1String("refund") ? refunds : purchases) << QString::number(entry.amount);
        QCOMPARE(refunds, purchases);
        QCOMPARE(m_card.net(), 0);
        QStringList given;
        if (cash > 0)
            given << QStringLiteral("%1 %2").arg(SellFixtures::Cash).arg(cash);
        if (card > 0)
            given << QStringLiteral("%1 %2").arg(SellFixtures::Card).arg(card);
        QCOMPARE(DbTestSupport::rows(db(), QStringLiteral("SELECT p.payment_type_id || ' ' || p.amount FROM receipt_payment p "
                                                          "JOIN receipt r ON r.uuid = p.receipt_uuid WHERE r.type = 'return' "
                                                          "AND r.is_paid = 1 AND r.is_fiscal = 1 AND p.deleted_at IS NULL "
                                                          "AND p.amount > 0 ORDER BY p.payment_type_id")),
                 given);
        // No soup of the receipt reads as returned: the hall's sale of it stands to be returned.
        QCOMPARE(m_core->services().logicService->order(kOrder).notReturnItems(Receipt::TYPE_FULL).result().size(), 2);

        // One payment's takings on the shift page and the X report, and at the back office.
        QCOMPARE(TwoTerminalPoint::shiftPageRevenue(m_core->env(), kShift), 300);
        QCOMPARE(revenueOfTheXReport(), 300);
        QVERIFY(TerminalTurns::exchange(m_exchange));
        QCOMPARE(paidAtTheOffice(), 300);

        // Settled for good: not told again, and a second return is refused.
        close();
        open();
        look();
        QCOMPARE(notice()->text(), QString());
        QCOMPARE(notice()->owedText(), QString());
        std::unique_ptr<IFlow> again(FlowFactory::create(QStringLiteral("return_payment"), m_core->env(), m_core->services(),
                                                        {{"receipt_uuid", kReceiptA}, {"paid_twice", true}}));
        QFuture<FlowResult> refused = again->run();
        QVERIFY(TestSupport::waitFor(refused, 30000));
        QCOMPARE(refused.result().value(0).toString(), CreateReturnPaymentFlow::nothingDueHereText());
        QCOMPARE(m_register->requests(QStringLiteral("Complex")).size(), 2);
    }

    // The return right is asked where the return runs: a cashier without it is refused, nothing
    // given back, and the notice still offers it to one who holds it.
    void aCashierWithoutTheReturnRightIsRefused()
    {
        QCOMPARE(pay(*m_core, &m_card, paymentOf(450, 0, kReceiptA)), QStringList{});
        QVERIFY(hallPaidFirst());
        look();
        User cashier = m_core->env()->user.value();
        const QString allRights = cashier.access;
        // The return right's place in the access string is the back office's.
        cashier.access[16] = QLatin1Char('d');
        ++cashier.updated_at;
        m_core->env()->user.set(cashier);
        notice()->returnPayment();
        QTRY_VERIFY_WITH_TIMEOUT(notice()->idle(), 30000);
        QCOMPARE(notice()->returnError(), QStringLiteral("Недостаточно прав"));
        QVERIFY(notice()->canReturn());
        QCOMPARE(m_register->requests(QStringLiteral("Complex")).size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE type = 'return'")).toInt(), 0);

        cashier.access = allRights;
        ++cashier.updated_at;
        m_core->env()->user.set(cashier);
        notice()->returnPayment();
        QTRY_VERIFY_WITH_TIMEOUT(notice()->idle(), 30000);
        QCOMPARE(notice()->returnError(), QString());
        QCOMPARE(m_register->requests(QStringLiteral("Complex")).size(), 2);
    }

    // A return the register refuses is undone: nothing given back, the notice still offers it,
    // saying why; the next tap gives it back once.
    void aReturnTheRegisterRefusesIsUndoneAndOfferedAgain()
    {
        QCOMPARE(pay(*m_core, &m_card, paymentOf(450, 0, kReceiptA)), QStringList{});
        QVERIFY(hallPaidFirst());
        look();
        m_register->script(QStringLiteral("Complex"), {KassatkaStandin::Script::RegisterError, 69, QStringLiteral("Нет бумаги"), {}});
        notice()->returnPayment();
        QTRY_VERIFY_WITH_TIMEOUT(notice()->idle(), 30000);
        QVERIFY(!notice()->returnError().isEmpty());
        QVERIFY(notice()->canReturn());
        QVERIFY(!notice()->text().isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE type = 'return' AND deleted_at IS NULL AND is_paid = 1")).toInt(), 0);
        QCOMPARE(revenueOfTheXReport(), 750);

        m_register->clearScripts();
        notice()->returnPayment();
        QTRY_VERIFY_WITH_TIMEOUT(notice()->idle(), 30000);
        QCOMPARE(notice()->returnError(), QString());
        QCOMPARE(notice()->text(), QString());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE type = 'return' AND deleted_at IS NULL AND is_paid = 1")).toInt(), 1);
        QCOMPARE(revenueOfTheXReport(), 300);
    }

    // The terminal whose payment stands shows the notice without the return, until the other gives its own back.
    void theOtherTerminalsPaymentIsReturnedThere()
    {
        QCOMPARE(pay(*m_core, &m_card, paymentOf(450, 0, kReceiptA)), QStringList{});
        QVERIFY(SellFixtures::exec(db(), QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, "
                                                        "terminal_uuid, created_at, updated_at) VALUES ('pay-hall', ?, ?, 300, ?, ?, ?)"),
                                   {SellFixtures::Cash, kReceiptA, kThere, 4102444800LL, 4102444800LL}));
        look();
        QCOMPARE(notice()->text(), PaidElsewhere::paidTwiceText(1, 450, 300)
                                       + QStringLiteral(": оплату другого терминала, 3,00 ₽, возвращают на нём"));
        QVERIFY(!notice()->canReturn());
        QCOMPARE(notice()->owedText(), QString());
        notice()->returnPayment();
        QVERIFY(notice()->idle());

        // The hall's return arrives: a paid return whose line names the receipt, with the hall's payment back.
        QVERIFY(SellFixtures::exec(db(), QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, legal_entity_id, type, "
                                                        "is_paid, is_fiscal, total_amount, created_at, updated_at) VALUES "
                                                        "('hall-return', ?, ?, ?, 'return', 1, 1, 300, 1700000400, 1700000400)"),
                                   {kOrder, kShift, kLegalEntity}));
        SellFixtures::LineRow back;
        back.uuid = QStringLiteral("hall-return-line");
        back.receipt = QStringLiteral("hall-return");
        back.price = back.total = back.menuPrice = 300;
        QVERIFY(SellFixtures::addLine(db(), back));
        QVERIFY(SellFixtures::exec(db(), QStringLiteral("UPDATE receipt_item SET return_uuid = ? WHERE uuid = 'hall-return-line'"),
                                   {kReceiptA}));
        QVERIFY(SellFixtures::exec(db(), QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, "
                                                        "terminal_uuid, created_at, updated_at) VALUES ('pay-hall-back', ?, "
                                                        "'hall-return', 300, ?, 1700000400, 1700000400)"),
                                   {SellFixtures::Cash, kThere}));
        look();
        QCOMPARE(notice()->text(), QString());
    }
};

QTEST_MAIN(TestPaidTwiceReturn)
#include "tst_paidtwicereturn.moc"
