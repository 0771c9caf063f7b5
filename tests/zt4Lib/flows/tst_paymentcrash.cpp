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
        return runChild(point, output, card ? QStringLiteral("card") : QStringLiteral("cash"));
    }
    // The same for a mode: "cash", "card", "return-cash" or "return-card".
    bool runChild(const QString &point, QString *output, const QString &mode)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home->path());
        environment.insert(QStringLiteral("ZT4_TEST_HOME"), m_home->path());
        environment.insert(QString::fromLatin1(CrashPoint::kVariable), point);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ZT4_PAYMENT_CRASH_CHILD),
                    {QCoreApplication::organizationName(), QCoreApplication::applicationName(), mode});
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

    // The operations the terminal booked, as "refund <sale operation>".
    QStringList refunded() const
    {
        QFile file(m_home->path() + QStringLiteral("/ledger.txt"));
        QStringList uuids;
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("refund "))
                    uuids << QString::fromUtf8(line.split(' ').value(1));
            }
        }
        return uuids;
    }

    // No return receipt is half-written, none carries two return documents,
    // and every refund the terminal answered is on its return payment.
    void checkReturnConsistent(const QString &point)
    {
        QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT uuid, total_amount, is_fiscal FROM receipt WHERE type = 'return' "
                                          "AND deleted_at IS NULL")));
        while (query.next()) {
            const QString receipt = query.value(0).toString();
            const int total = query.value(1).toInt();
            const int paid = scalar(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM receipt_payment "
                                                   "WHERE receipt_uuid = ? AND deleted_at IS NULL"),
                                    {receipt})
                                 .toInt();
            const int lines = scalar(QStringLiteral("SELECT COALESCE(SUM(total), 0) FROM receipt_item "
                                                    "WHERE receipt_uuid = ? AND deleted_at IS NULL"),
                                     {receipt})
                                  .toInt();
            QVERIFY2(paid == total && lines == total,
                     qPrintable(point + QStringLiteral(": return %1, paid %2, lines %3").arg(total).arg(paid).arg(lines)));
            const int fiscal = scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal WHERE receipt_uuid = ?"), {receipt})
                                   .toInt();
            QVERIFY2(fiscal <= 1, qPrintable(point));
            QVERIFY2(!query.value(2).toBool() || fiscal == 1, qPrintable(point));
        }
        for (const QString &uuid : refunded()) {
            QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE system_uuid = ?"),
                            {uuid + QStringLiteral("-r")})
                             .toInt() == 1,
                     qPrintable(point + QStringLiteral(": refund of %1 has no return payment").arg(uuid)));
        }
    }

    void returnKilledAtEachStep_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("mode");
        QStringList steps{QStringLiteral("up:returnReceiptPayment"), QStringLiteral("done:returnReceiptPayment"),
                          QStringLiteral("up:ReturnFiscalKktCommand"), QStringLiteral("fiscalised:ReturnFiscalKktCommand"),
                          QStringLiteral("done:ReturnFiscalKktCommand"), QStringLiteral("up:ReturnSyncPaymentCommand"),
                          QStringLiteral("done:ReturnSyncPaymentCommand")};
        for (const QString &step : std::as_const(steps))
            QTest::newRow(qPrintable(QStringLiteral("cash, ") + step)) << step << QStringLiteral("return-cash");
        steps << QStringLiteral("up:ReturnAcquiringCommand") << QStringLiteral("refunded:ReturnAcquiringCommand")
              << QStringLiteral("done:ReturnAcquiringCommand");
        for (const QString &step : std::as_const(steps))
            QTest::newRow(qPrintable(QStringLiteral("card, ") + step)) << step << QStringLiteral("return-card");
    }

    // A child pays the order, then another returns the first receipt's line
    // and is killed at one step after another. After each kill the database
    // opens, nothing is half-written, and returning again never registers a
    // second return document.
    void returnKilledAtEachStep()
    {
        QFETCH(QString, point);
        QFETCH(QString, mode);
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_home->isValid());
        openCore();
        QVERIFY(seed(db()));
        closeCore();
        QString output;
        QVERIFY2(!runChild(QString(), &output, mode.mid(7)), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")), qPrintable(output));

        QVERIFY2(runChild(point, &output, mode), qPrintable(point + QStringLiteral(" was never reached: ") + output));
        openCore();
        checkReturnConsistent(point);
        closeCore();
        if (QTest::currentTestFailed())
            return;

        // Returning again: done, refused as returned, or refused until the cut-short return is settled.
        QVERIFY2(!runChild(QString(), &output, mode), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")) ||
                     output.contains(QStringLiteral("Позиция уже возвращена")) ||
                     output.contains(QStringLiteral("Предыдущий возврат по заказу не завершён")),
                 qPrintable(point + QStringLiteral(": ") + output));
        openCore();
        checkReturnConsistent(point);
        QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal f JOIN receipt r ON r.uuid = f.receipt_uuid "
                                       "WHERE r.type = 'return'"))
                         .toInt() <= 1,
                 qPrintable(point + QStringLiteral(": a second return document")));
        QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE return_uuid <> '' AND deleted_at IS NULL"))
                         .toInt() <= 1,
                 qPrintable(point + QStringLiteral(": the line returned twice")));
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
