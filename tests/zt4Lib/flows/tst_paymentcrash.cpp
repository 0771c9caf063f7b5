#include "core/CrashPoint.h"
#include "support/DbTestSupport.h"
#include "support/PaymentCrashScenario.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PaymentCrashScenario;

// A child process pays an order and is killed outright at one step after
// another. After each kill the database must open, hold no half-written
// command, and paying the order again must give each receipt exactly one
// fiscal document.
class TestPaymentCrash : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AppCore> m_core;

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        return DbTestSupport::scalar(db(), sql, values);
    }

    // A core on the case's home; the first one migrates and seeds it.
    void openCore()
    {
        DbTestSupport::useTemporaryHome(*m_home);
        m_core = std::make_unique<AppCore>();
    }
    void closeCore()
    {
        TestSupport::settlePoolWork();
        m_core.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Runs the child to its end or its kill; answers whether it was killed.
    bool runChild(const QString &point, QString *output, bool card = false)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home->path());
        environment.insert(QStringLiteral("ZT4_TEST_HOME"), m_home->path());
        environment.insert(QString::fromLatin1(CrashPoint::kVariable), point);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ZT4_PAYMENT_CRASH_CHILD),
                    {QCoreApplication::organizationName(), QCoreApplication::applicationName(),
                     card ? QStringLiteral("card") : QStringLiteral("cash")});
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
        }
        *output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        return child.exitStatus() == QProcess::CrashExit;
    }

    // Nothing half-written: each receipt is untouched or carries its whole payment.
    void checkConsistent(const QString &point)
    {
        QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        for (const QString &receipt : {kReceiptA, kReceiptB}) {
            const int paid = scalar(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM receipt_payment "
                                                   "WHERE receipt_uuid = ? AND deleted_at IS NULL"),
                                    {receipt})
                                 .toInt();
            const int total = scalar(QStringLiteral("SELECT COALESCE(total_amount, 0) FROM receipt WHERE uuid = ?"), {receipt}).toInt();
            QVERIFY2(paid == total, qPrintable(point + QStringLiteral(": payments %1, paid sum %2").arg(paid).arg(total)));
            const int fiscal = scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal WHERE receipt_uuid = ?"), {receipt}).toInt();
            QVERIFY2(fiscal <= 1, qPrintable(point));
            const bool flagged = scalar(QStringLiteral("SELECT is_fiscal FROM receipt WHERE uuid = ?"), {receipt}).toBool();
            // A receipt flagged fiscal has its document and is queued with it;
            // a document may wait for its flag.
            QVERIFY2(!flagged || fiscal == 1, qPrintable(point));
            const int queued = scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid = ? AND name = 'receipt'"),
                                      {receipt})
                                   .toInt();
            QVERIFY2(!flagged || queued > 0, qPrintable(point + QStringLiteral(": fiscal receipt not queued")));
        }
    }

    // Every fiscal receipt and its fiscal record reach the queue.
    void checkQueued()
    {
        for (const QString &receipt : {kReceiptA, kReceiptB}) {
            QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid = ? AND name = 'receipt'"), {receipt})
                        .toInt() > 0);
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(DISTINCT entity_uuid) FROM sync WHERE name = 'receipt_fiscal'")).toInt(), 2);
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE name = 'order' AND entity_uuid = ?"), {kOrder}).toInt() > 0);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // The charges the terminal booked before the kill, as "system uuid".
    QStringList charged() const
    {
        QFile file(m_home->path() + QStringLiteral("/ledger.txt"));
        QStringList uuids;
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("purchase "))
                    uuids << QString::fromUtf8(line.split(' ').value(1));
            }
        }
        return uuids;
    }

    void killedAtEachStep_data()
    {
        QTest::addColumn<QString>("point");
        const QStringList commands{QStringLiteral("clearPaymentCommand"), QStringLiteral("receiptPayment"),
                                   QStringLiteral("bonusExpenseCommand"), QStringLiteral("bonusReplenishmentCommand"),
                                   QStringLiteral("fiskalKktCommand"), QStringLiteral("SyncPaymentCommand")};
        for (const QString &command : commands) {
            QTest::newRow(qPrintable(QStringLiteral("before ") + command)) << QStringLiteral("up:") + command;
            QTest::newRow(qPrintable(QStringLiteral("after ") + command)) << QStringLiteral("done:") + command;
        }
        QTest::newRow("register answered, flags not yet written") << QStringLiteral("fiscalised:fiskalKktCommand");
    }

    void killedAtEachStep()
    {
        QFETCH(QString, point);
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_home->isValid());
        openCore();
        QVERIFY(seed(db()));
        closeCore();

        QString output;
        QVERIFY2(runChild(point, &output), qPrintable(point + QStringLiteral(" was never reached: ") + output));

        openCore();
        checkConsistent(point);
        if (QTest::currentTestFailed())
            return;

        // Paying again completes the order with one document per receipt.
        enter(*m_core);
        QFuture<FlowResult> again = m_core->dispatch(QStringLiteral("create_payment_flow"), payment());
        QVERIFY(TestSupport::waitFor(again, 30000));
        bool ok = true;
        try {
            again.waitForFinished();
        } catch (const AppException &e) {
            // Nothing left to pay: the killed run had completed the payment.
            ok = e.message() == QStringLiteral("Невозможно оплатить заказ!");
            QVERIFY2(ok, qPrintable(point + QStringLiteral(": ") + e.message() + QLatin1Char(' ') + e.description()));
        }
        for (const QString &receipt : {kReceiptA, kReceiptB}) {
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal WHERE receipt_uuid = ?"), {receipt}).toInt(), 1);
            QCOMPARE(scalar(QStringLiteral("SELECT is_paid || is_fiscal FROM receipt WHERE uuid = ?"), {receipt}).toString(),
                     QStringLiteral("11"));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toInt(), 1);
        checkQueued();
        closeCore();
        m_home.reset();
    }

    void killedWithACardCharge_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<int>("charges");
        QTest::newRow("before the charge") << QStringLiteral("up:acquiringCommand") << 0;
        // The card's 500 is spread over both receipts: one charge each.
        QTest::newRow("after the charges") << QStringLiteral("done:acquiringCommand") << 2;
        QTest::newRow("register answered") << QStringLiteral("fiscalised:fiskalKktCommand") << 2;
        QTest::newRow("after the sync") << QStringLiteral("done:SyncPaymentCommand") << 2;
    }

    // Every charge the terminal answered before the kill has its payment row
    // with the charge's operation uuid.
    void killedWithACardCharge()
    {
        QFETCH(QString, point);
        QFETCH(int, charges);
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        openCore();
        QVERIFY(seed(db()));
        closeCore();
        QString output;
        QVERIFY2(runChild(point, &output, true), qPrintable(point + QStringLiteral(" was never reached: ") + output));
        const QStringList uuids = charged();
        QCOMPARE(uuids.size(), charges);
        openCore();
        checkConsistent(point);
        for (const QString &uuid : uuids) {
            QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE system_uuid = ?"), {uuid}).toInt() > 0,
                     qPrintable(point + QStringLiteral(": charge %1 has no payment row").arg(uuid)));
        }
        closeCore();
        m_home.reset();
    }

    // Without a crash point the child pays the order to its end.
    void paysWithoutACrashPoint()
    {
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        openCore();
        QVERIFY(seed(db()));
        closeCore();
        QString output;
        QVERIFY(!runChild(QString(), &output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")), qPrintable(output));
        openCore();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal")).toInt(), 2);
        checkQueued();
        closeCore();
        m_home.reset();
    }
};

QTEST_GUILESS_MAIN(TestPaymentCrash)
#include "tst_paymentcrash.moc"
