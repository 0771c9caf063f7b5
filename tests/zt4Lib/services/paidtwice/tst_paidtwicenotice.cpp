#include "services/paidtwice/PaidTwiceNotice.h"
#include "services/received/PaidElsewhere.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/DbTestSupport.h"
#include "support/PaymentCrashScenario.h"
#include "support/PointFiles.h"
#include "support/SyncDbBackOffice.h"
#include "support/TerminalTurns.h"
#include "support/TestSupport.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PaymentCrashScenario;

namespace {

const QString kHere = QStringLiteral("tr-bar");
const QString kThere = QStringLiteral("tr-hall");

} // namespace

// A bill paid on this terminal and on another that did not hear it. The
// terminal was killed once the exchange had written the other's payment, before
// its cashier was told: its point.db holds both payments and nothing more. Each
// start finds the bill in the stored payments and keeps it on screen, naming the
// payment to return and its sum, until the cashier acknowledges it; then no
// start shows it again, and the order is told once however often it is looked at.
class TestPaidTwiceNotice : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<QJSEngine> m_js;
    QJSValue m_callback;
    SyncDbBackOffice m_office;

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }

    // The terminal started on its point.db, the back office unreachable, to the end of its first exchange.
    void start()
    {
        DbTestSupport::useTemporaryHome(*m_home);
        m_core = std::make_unique<AppCore>();
        m_core->env()->terminalUuid.set(kHere);
        enter(*m_core);
        HttpSyncDBService *exchange = PointFiles::exchangeWith(*m_core, m_office.port());
        m_office.failNext(503);
        QSignalSpy started(exchange, &HttpSyncDBService::firstSyncFinished);
        exchange->update();
        QVERIFY(started.size() == 1 || started.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
    }
    void stop() { TerminalTurns::stop(m_core, m_js, m_callback); }

    int notices() const
    {
        return DbTestSupport::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM paid_twice_notice")).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        QVERIFY(m_office.port() != 0);
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_home->isValid());
        start();
        // Receipt A (3,00) paid first by the hall, then here: the hall's version stands, this
        // terminal's payment goes back. Receipt B is paid here alone.
        QVERIFY(seed(db()));
        using SellFixtures::exec;
        QVERIFY(exec(db(), QStringLiteral("UPDATE receipt SET total_amount = 300, is_paid = 1 WHERE uuid = ?"), {kReceiptA}));
        for (const auto &[uuid, receipt, terminal, amount, at] :
             {std::tuple{QStringLiteral("pay-hall"), kReceiptA, kThere, 300, 1700000200},
              std::tuple{QStringLiteral("pay-bar"), kReceiptA, kHere, 300, 1700000210},
              std::tuple{QStringLiteral("pay-bar-b"), kReceiptB, kHere, 700, 1700000220}}) {
            QVERIFY(exec(db(), QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, "
                                              "terminal_uuid, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                         {uuid, SellFixtures::Cash, receipt, amount, terminal, at}));
        }
        stop();
    }

    void cleanup()
    {
        stop();
        m_home.reset();
    }

    void shownAfterTheKillUntilAcknowledged()
    {
        const QString told = PaidElsewhere::paidTwiceText(1, 300, 300) + QStringLiteral(": верните оплату этого терминала, 3,00 ₽");
        for (int restart = 0; restart < 2; ++restart) {
            start();
            QCOMPARE(m_core->paidTwiceNotice()->text(), told);
            QCOMPARE(notices(), 1);
            stop();
        }

        start();
        QSignalSpy changed(m_core->paidTwiceNotice(), &PaidTwiceNotice::textChanged);
        // Looked at again, as when payments arrive: still one notice of the order.
        m_core->paidTwiceNotice()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(notices(), 1);
        m_core->paidTwiceNotice()->acknowledge();
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        QCOMPARE(DbTestSupport::scalar(db(), QStringLiteral("SELECT acknowledged_by FROM paid_twice_notice")).toInt(), kUser);
        stop();

        start();
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        QCOMPARE(notices(), 1);
    }

    // Without a signed-in user nothing is acknowledged.
    void aNoticeStaysWithoutAUser()
    {
        start();
        m_core->env()->user.set(User());
        m_core->paidTwiceNotice()->acknowledge();
        QVERIFY(!m_core->paidTwiceNotice()->text().isEmpty());
        stop();
        start();
        QVERIFY(!m_core->paidTwiceNotice()->text().isEmpty());
    }
};

QTEST_MAIN(TestPaidTwiceNotice)
#include "tst_paidtwicenotice.moc"
