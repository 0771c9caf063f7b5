#include "KassatkaStandin.h"
#include "core/CrashPoint.h"
#include "flows/CreatePaymentFlow.h"
#include "flows/CreateReturnPaymentFlow.h"
#include "queries/InterruptedSales.h"
#include "services/paidtwice/PaidTwiceNotices.h"
#include "support/BuildPaths.h"
#include "support/CrashChild.h"
#include "support/DbTestSupport.h"
#include "support/LedgerAcquiringService.h"
#include "support/PaymentCrashScenario.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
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

    // A new home with the scenario's order seeded, no core open.
    bool freshHome()
    {
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        if (!m_home->isValid())
            return false;
        openCore();
        const bool seeded = seed(db());
        closeCore();
        return seeded;
    }

    // Runs the child to its end or its kill; answers whether it was killed.
    bool runChild(const QString &point, QString *output, bool card = false)
    {
        return runChild(point, output, card ? QStringLiteral("card") : QStringLiteral("cash"));
    }
    // The same for a mode: "cash", "card", "return-cash" or "return-card";
    // from diskFullAt on, the child's payment writes fail as on a full disk.
    bool runChild(const QString &point, QString *output, const QString &mode, const QString &diskFullAt = QString())
    {
        return CrashChild::run(BuildPaths::paymentCrashChild(), m_home->path(), point, mode, output, diskFullAt);
    }

    // A new home holding the scenario's order, unpaid.
    void seededHome() { QVERIFY(freshHome()); }

    // A new home whose order a child paid to its end, in cash or half by card.
    void paidOrder(const QString &mode)
    {
        seededHome();
        if (QTest::currentTestFailed())
            return;
        QString output;
        QVERIFY2(!runChild(QString(), &output, mode), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")), qPrintable(output));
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
        QVERIFY(freshHome());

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
        // Each simulated register, whose memory outlives the kill, registered its receipt once.
        for (const int legalEntity : {kLegalEntity, kLegalEntityB}) {
            QFile journal(Mock::KktDevice::journalPath(QStringLiteral("kkt-demo-%1").arg(legalEntity)));
            QVERIFY2(journal.open(QIODevice::ReadOnly), qPrintable(point + QStringLiteral(": no register journal")));
            QCOMPARE(QJsonDocument::fromJson(journal.readAll()).object().value(QStringLiteral("documentNumber")).toInt(), 1);
        }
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
        seededHome();
        if (QTest::currentTestFailed())
            return;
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
            // A refund whose answer was lost is journalled as sent (or confirmed by the cashier since);
            // one an undo took back is named by the charge that did.
            QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE system_uuid = ?"),
                            {uuid + QStringLiteral("-r")})
                                 .toInt() == 1 ||
                         scalar(QStringLiteral("SELECT COUNT(*) FROM card_operation WHERE type = 'refund' "
                                               "AND sale_system_uuid = ? AND state IN ('sent', 'confirmed')"),
                                {uuid})
                                 .toInt() == 1 ||
                         scalar(QStringLiteral("SELECT COUNT(*) FROM card_operation WHERE type = 'purchase' "
                                               "AND sale_system_uuid = ? AND state IN ('approved', 'confirmed')"),
                                {uuid + QStringLiteral("-r")})
                                 .toInt() == 1,
                     qPrintable(point + QStringLiteral(": refund of %1 has no return payment").arg(uuid)));
        }
    }

    // A return killed at each of these steps, in cash ("<mode>-cash") and, with the card's steps too, by card.
    static void killRows(const QStringList &steps, const QStringList &cardSteps, const QString &mode)
    {
        for (const QString &step : steps)
            QTest::newRow(qPrintable(QStringLiteral("cash, ") + step)) << step << mode + QStringLiteral("-cash");
        for (const QString &step : steps + cardSteps)
            QTest::newRow(qPrintable(QStringLiteral("card, ") + step)) << step << mode + QStringLiteral("-card");
    }

    void returnKilledAtEachStep_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("mode");
        QStringList steps{QStringLiteral("up:returnReceiptPayment"), QStringLiteral("done:returnReceiptPayment"),
                          QStringLiteral("up:ReturnFiscalKktCommand"), QStringLiteral("fiscalised:ReturnFiscalKktCommand"),
                          QStringLiteral("done:ReturnFiscalKktCommand"), QStringLiteral("up:ReturnSyncPaymentCommand"),
                          QStringLiteral("done:ReturnSyncPaymentCommand")};
        killRows(steps,
                 {QStringLiteral("up:ReturnAcquiringCommand"), QStringLiteral("approved:ReturnAcquiringCommand"),
                  QStringLiteral("refunded:ReturnAcquiringCommand"), QStringLiteral("done:ReturnAcquiringCommand")},
                 QStringLiteral("return"));
    }

    // A child pays the order, then another returns the first receipt's line
    // and is killed at one step after another. After each kill the database
    // opens, nothing is half-written, and returning again (the cashier
    // answering an unconfirmed refund as the terminal's ledger says) finishes
    // the return: one return document, each card share refunded once.
    void returnKilledAtEachStep()
    {
        QFETCH(QString, point);
        QFETCH(QString, mode);
        paidOrder(mode.mid(7));
        if (QTest::currentTestFailed())
            return;
        QString output;

        QVERIFY2(runChild(point, &output, mode), qPrintable(point + QStringLiteral(" was never reached: ") + output));
        openCore();
        checkReturnConsistent(point);
        closeCore();
        if (QTest::currentTestFailed())
            return;

        // Returning again: it finishes the return cut short, or is refused as returned.
        QVERIFY2(!runChild(QString(), &output, mode), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")) ||
                     output.contains(QStringLiteral("Позиция уже возвращена")),
                 qPrintable(point + QStringLiteral(": ") + output));
        // Only a refund the terminal never answered is put to the cashier.
        QCOMPARE(output.count(QStringLiteral("question: ")), point == QLatin1String("approved:ReturnAcquiringCommand") ? 1 : 0);
        openCore();
        checkReturnConsistent(point);
        QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt r JOIN receipt_fiscal f ON f.receipt_uuid = r.uuid "
                                       "WHERE r.type = 'return' AND r.deleted_at IS NULL AND r.is_fiscal = 1 "
                                       "AND r.is_paid = 1"))
                         .toInt() == 1,
                 qPrintable(point + QStringLiteral(": the return is not finished")));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM card_operation WHERE state = 'sent'")).toInt(), 0);
        QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt r WHERE r.type = 'return' AND r.is_fiscal = 1 "
                                       "AND r.deleted_at IS NULL AND EXISTS (SELECT 1 FROM sync s WHERE s.name = 'receipt' "
                                       "AND s.entity_uuid = r.uuid) AND EXISTS (SELECT 1 FROM sync s WHERE "
                                       "s.name = 'receipt_fiscal')"))
                         .toInt() == 1,
                 qPrintable(point + QStringLiteral(": the return is not queued")));
        QVERIFY2(refunded().size() == (mode == QLatin1String("return-card") ? 1 : 0),
                 qPrintable(point + QStringLiteral(": refunds %1").arg(refunded().join(QLatin1Char(',')))));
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

    void paidTwiceReturnKilledAtEachStep_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("mode");
        killRows({QStringLiteral("up:returnReceiptPayment"), QStringLiteral("done:returnReceiptPayment"),
                  QStringLiteral("fiscalised:ReturnFiscalKktCommand"), QStringLiteral("done:ReturnFiscalKktCommand"),
                  QStringLiteral("done:ReturnSyncPaymentCommand")},
                 {QStringLiteral("approved:ReturnAcquiringCommand"), QStringLiteral("done:ReturnAcquiringCommand")},
                 QStringLiteral("twice"));
    }

    // The order paid here, its first receipt paid before on another terminal too, whose version
    // stands: the payment taken here of it goes back, and that return is killed at one step after
    // another. After each kill nothing is half-written, and giving it back again finishes it: one
    // return document of the payment taken here, each card share refunded once, nothing more due.
    void paidTwiceReturnKilledAtEachStep()
    {
        QFETCH(QString, point);
        QFETCH(QString, mode);
        paidOrder(mode.mid(6));
        if (QTest::currentTestFailed())
            return;
        openCore();
        const QString here = scalar(QStringLiteral("SELECT terminal_uuid FROM receipt_payment WHERE receipt_uuid = ? LIMIT 1"),
                                    {kReceiptA})
                                 .toString();
        QVERIFY(!here.isEmpty());
        QVERIFY(SellFixtures::exec(db(), QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, "
                                                        "terminal_uuid, created_at, updated_at) VALUES ('pay-hall', ?, ?, 300, "
                                                        "'hall', 1700000050, 1700000050)"),
                                   {SellFixtures::Cash, kReceiptA}));
        const QString takenHere = QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM receipt_payment WHERE receipt_uuid = '%1' "
                                                 "AND terminal_uuid = '%2' AND deleted_at IS NULL").arg(kReceiptA, here);
        const int paidHere = scalar(takenHere).toInt();
        QCOMPARE(paidHere, 300);
        closeCore();
        QString output;

        QVERIFY2(runChild(point, &output, mode), qPrintable(point + QStringLiteral(" was never reached: ") + output));
        openCore();
        checkReturnConsistent(point);
        closeCore();
        if (QTest::currentTestFailed())
            return;

        // Giving it back again: it finishes the return cut short, or is refused as given back.
        QVERIFY2(!runChild(QString(), &output, mode), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n"))
                     || output.contains(CreateReturnPaymentFlow::nothingDueHereText()),
                 qPrintable(point + QStringLiteral(": ") + output));
        openCore();
        checkReturnConsistent(point);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt r JOIN receipt_fiscal f ON f.receipt_uuid = r.uuid "
                                       "WHERE r.type = 'return' AND r.deleted_at IS NULL AND r.is_paid = 1 AND f.kkt_total = ?"),
                        {paidHere})
                     .toInt(),
                 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal f JOIN receipt r ON r.uuid = f.receipt_uuid "
                                       "WHERE r.type = 'return'")).toInt(), 1);
        QCOMPARE(refunded().size(), mode == QLatin1String("twice-card") ? 1 : 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM card_operation WHERE state = 'sent'")).toInt(), 0);
        QVERIFY(PaidTwiceNotices::dueHere(kOrder, here).isEmpty());
        closeCore();
        m_home.reset();
    }

    void returnUndoCutShort_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<int>("questions");
        QTest::newRow("charge-again sent, no answer yet") << QStringLiteral("chargeSent:ReturnAcquiringCommand") << 1;
        QTest::newRow("charge-again approved, its row not written")
            << QStringLiteral("chargeApproved:ReturnAcquiringCommand") << 1;
        QTest::newRow("charge-again stored") << QStringLiteral("charged:ReturnAcquiringCommand") << 0;
        QTest::newRow("before the return receipt is taken away")
            << QStringLiteral("down:returnReceiptPayment") << 0;
        QTest::newRow("undone to its end") << QString() << 0;
    }

    // A return by card whose fiscal step fails (no register) is undone, its
    // undo charging the refund again, and is killed at one step of that undo
    // after another. Returning again (the cashier answering an unconfirmed
    // charge as the terminal's ledger says) finishes the return, and the
    // guest's card ends charged nothing for the returned receipt.
    void returnUndoCutShort()
    {
        QFETCH(QString, point);
        QFETCH(int, questions);
        paidOrder(QStringLiteral("card"));
        if (QTest::currentTestFailed())
            return;
        QString output;

        const bool killed = runChild(point, &output, QStringLiteral("return-card-noregister"));
        QVERIFY2(killed == !point.isEmpty(), qPrintable(point + QStringLiteral(": ") + output));
        if (point.isEmpty())
            QVERIFY2(output.contains(QStringLiteral("Не удалось найти ККТ")), qPrintable(output));
        // The refund was made and taken back by the terminal before the kill.
        QCOMPARE(refunded().size(), 1);
        openCore();
        checkReturnConsistent(point);
        closeCore();
        if (QTest::currentTestFailed())
            return;

        QVERIFY2(!runChild(QString(), &output, QStringLiteral("return-card")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")), qPrintable(point + QStringLiteral(": ") + output));
        QCOMPARE(output.count(QStringLiteral("question: ")), questions);
        openCore();
        checkReturnConsistent(point);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM card_operation WHERE state = 'sent'")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal f JOIN receipt r ON r.uuid = f.receipt_uuid "
                                       "WHERE r.type = 'return' AND r.deleted_at IS NULL AND r.is_paid = 1"))
                     .toInt(),
                 1);
        // Every charge of the returned receipt is given back, the sale's and the undo's alike.
        int standing = 0;
        for (const auto &entry : standingCharges()) {
            if (entry.receiptUuid == kReceiptA)
                standing += entry.amount;
        }
        QVERIFY2(standing == 0, qPrintable(point + QStringLiteral(": the guest stands charged %1 for the returned "
                                                                  "receipt")
                                                  .arg(standing)));
        closeCore();
        m_home.reset();
    }

    QString ledgerPath() const { return m_home->path() + QStringLiteral("/ledger.txt"); }

    // The purchases the terminal booked that no refund gave back.
    QList<LedgerAcquiringService::Entry> standingCharges() const
    {
        const QList<LedgerAcquiringService::Entry> entries = LedgerAcquiringService::read(ledgerPath());
        QStringList refunded;
        for (const auto &entry : entries) {
            if (entry.operation == QLatin1String("refund"))
                refunded << entry.systemUuid;
        }
        QList<LedgerAcquiringService::Entry> standing;
        for (const auto &entry : entries) {
            if (entry.operation == QLatin1String("purchase") && !refunded.contains(entry.systemUuid))
                standing << entry;
        }
        return standing;
    }

    // Pays the order again as the cashier would, cash and card again, through
    // a terminal that books in the same ledger; each card question is
    // answered as the ledger says. Answers the flow's answer.
    QStringList payAgain(int *questions, const QStringList &registers = {}, const QJsonObject &args = payment(true),
                         bool secondShared = false)
    {
        LedgerAcquiringService acquiring({SellFixtures::Card});
        acquiring.setLedgerFile(ledgerPath());
        QObject::connect(&acquiring, &IAcquiringService::request, &acquiring,
                         [this, questions](const QString &, const QString &text, std::function<void(bool)> answer) {
                             ++*questions;
                             QVERIFY2(text.startsWith(QStringLiteral("Оплата картой на ")) &&
                                          text.endsWith(QStringLiteral(" ₽ не подтверждена терминалом. Списание прошло?")),
                                      qPrintable(text));
                             answer(answerFromLedger(db(), ledgerPath()));
                         });
        enter(*m_core, registers, true, secondShared);
        return pay(*m_core, &acquiring, args);
    }

    // The end every cut-short card sale must reach: each receipt fiscalised
    // once and fully paid, the order closed, everything queued, and each card
    // payment carried by exactly one standing charge of the terminal, with
    // its operation stored (or, for a charge the terminal never answered,
    // confirmed by the cashier).
    void checkFinished(const QString &point, int cardCharged = 500, bool oncePerReceipt = true)
    {
        for (const auto &[receipt, due] : {std::pair{kReceiptA, 300}, std::pair{kReceiptB, 700}}) {
            QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal WHERE receipt_uuid = ?"), {receipt}).toInt() == 1,
                     qPrintable(point + QStringLiteral(": documents of ") + receipt));
            QVERIFY2(scalar(QStringLiteral("SELECT is_paid || is_fiscal FROM receipt WHERE uuid = ?"), {receipt}).toString() ==
                         QStringLiteral("11"),
                     qPrintable(point + QStringLiteral(": flags of ") + receipt));
            const int paid = scalar(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM receipt_payment "
                                                   "WHERE receipt_uuid = ? AND deleted_at IS NULL"),
                                    {receipt})
                                 .toInt();
            const int total = scalar(QStringLiteral("SELECT total_amount FROM receipt WHERE uuid = ?"), {receipt}).toInt();
            QVERIFY2(paid == due && total == due,
                     qPrintable(point + QStringLiteral(": %1 paid %2, paid sum %3").arg(receipt).arg(paid).arg(total)));
        }
        QVERIFY2(scalar(QStringLiteral("SELECT is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toInt() == 1,
                 qPrintable(point + QStringLiteral(": order open")));
        checkQueued();
        QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment p WHERE p.deleted_at IS NULL AND NOT EXISTS "
                                       "(SELECT 1 FROM sync s WHERE s.entity_uuid = p.uuid)"))
                         .toInt() == 0,
                 qPrintable(point + QStringLiteral(": a payment not queued")));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM card_operation WHERE state = 'sent'")).toInt(), 0);

        const QList<LedgerAcquiringService::Entry> standing = standingCharges();
        int charged = 0;
        for (const auto &entry : standing)
            charged += entry.amount;
        QVERIFY2(charged == cardCharged, qPrintable(point + QStringLiteral(": the card stands charged %1").arg(charged)));
        const int cardRows = scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE payment_type_id = ? "
                                                   "AND deleted_at IS NULL AND amount > 0"),
                                    {SellFixtures::Card})
                                 .toInt();
        QVERIFY2(cardRows == standing.size(),
                 qPrintable(point + QStringLiteral(": %1 card payments, %2 charges").arg(cardRows).arg(standing.size())));
        // Each receipt's card share is charged once: paying again never adds a second charge to it.
        QVERIFY2(!oncePerReceipt ||
                     scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT receipt_uuid FROM receipt_payment WHERE payment_type_id = ? "
                                       "AND deleted_at IS NULL AND amount > 0 GROUP BY receipt_uuid HAVING COUNT(*) > 1)"),
                        {SellFixtures::Card})
                         .toInt() == 0,
                 qPrintable(point + QStringLiteral(": a receipt charged twice on the card")));
        int confirmed = scalar(QStringLiteral("SELECT COUNT(*) FROM card_operation WHERE state = 'confirmed'")).toInt();
        for (const auto &entry : standing) {
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE system_uuid = ? AND deleted_at IS NULL "
                                      "AND receipt_uuid = ? AND amount = ?"),
                       {entry.systemUuid, entry.receiptUuid, entry.amount})
                    .toInt() == 1)
                continue;
            // Only a charge whose answer was lost may lack its operation, and the cashier confirmed it.
            QVERIFY2(confirmed-- > 0, qPrintable(point + QStringLiteral(": charge %1 has no payment").arg(entry.systemUuid)));
        }
    }

    void cardSaleCutShort_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("diskFullAt");
        const QStringList commands{QStringLiteral("clearPaymentCommand"),     QStringLiteral("receiptPayment"),
                                   QStringLiteral("bonusExpenseCommand"),     QStringLiteral("acquiringCommand"),
                                   QStringLiteral("bonusReplenishmentCommand"), QStringLiteral("fiskalKktCommand"),
                                   QStringLiteral("SyncPaymentCommand")};
        for (const QString &command : commands) {
            QTest::newRow(qPrintable(QStringLiteral("before ") + command)) << QStringLiteral("up:") + command << QString();
            QTest::newRow(qPrintable(QStringLiteral("after ") + command)) << QStringLiteral("done:") + command << QString();
        }
        for (const QString &n : {QStringLiteral(""), QStringLiteral("#2")}) {
            QTest::newRow(qPrintable(QStringLiteral("charge%1 sent, no answer yet").arg(n)))
                << QStringLiteral("sent:acquiringCommand") + n << QString();
            QTest::newRow(qPrintable(QStringLiteral("charge%1 approved, its row not written").arg(n)))
                << QStringLiteral("approved:acquiringCommand") + n << QString();
            QTest::newRow(qPrintable(QStringLiteral("register%1 answered, flags not yet written").arg(n)))
                << QStringLiteral("fiscalised:fiskalKktCommand") + n << QString();
            QTest::newRow(qPrintable(QStringLiteral("disk full once charge%1 is approved").arg(n)))
                << QString() << QStringLiteral("approved:acquiringCommand") + n;
        }
        QTest::newRow("disk full once the first charge is stored") << QString() << QStringLiteral("charged:acquiringCommand");
        // The first receipt has its document and its flags, the second none yet: its card share is not charged again.
        QTest::newRow("first receipt fiscal, second not yet registered")
            << QStringLiteral("fiscalising:fiskalKktCommand#2") << QString();
    }

    // A child pays the order in cash and by card (one charge per receipt, on
    // two legal entities) and is killed at one step after another, or finds
    // its disk full during the card step. Paying again afterwards (the
    // cashier answering each unconfirmed charge as the terminal's ledger
    // says) ends every time with each receipt fiscalised once and each card
    // payment charged once.
    void cardSaleCutShort()
    {
        QFETCH(QString, point);
        QFETCH(QString, diskFullAt);
        QVERIFY(freshHome());

        QString output;
        const QString name = point.isEmpty() ? diskFullAt : point;
        const bool killed = runChild(point, &output, QStringLiteral("card"), diskFullAt);
        if (point.isEmpty()) {
            QVERIFY2(!killed && !output.contains(QStringLiteral("answer: \n")), qPrintable(name + QStringLiteral(": ") + output));
        } else {
            QVERIFY2(killed, qPrintable(name + QStringLiteral(" was never reached: ") + output));
        }

        openCore();
        checkConsistent(name);
        if (QTest::currentTestFailed())
            return;
        int questions = 0;
        const QStringList answer = payAgain(&questions);
        QVERIFY2(answer.isEmpty() || answer.value(0) == QStringLiteral("Невозможно оплатить заказ!"),
                 qPrintable(name + QStringLiteral(": ") + answer.join(QLatin1Char('|'))));
        // Only an operation the terminal never answered is put to the cashier.
        const bool unanswered = point.startsWith(QLatin1String("sent:")) || point.startsWith(QLatin1String("approved:")) ||
                                diskFullAt.startsWith(QLatin1String("approved:"));
        QVERIFY2(questions == (unanswered ? 1 : 0), qPrintable(name + QStringLiteral(": %1 questions").arg(questions)));
        checkFinished(name);
        closeCore();
        m_home.reset();
    }

    void registerTaskCutShort_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("diskFullAt");
        QTest::addColumn<bool>("secondUnreachable");
        QTest::newRow("register answered, record not stored") << QStringLiteral("registered:fiscal") << QString() << false;
        QTest::newRow("register#2 answered, record not stored") << QStringLiteral("registered:fiscal#2") << QString() << false;
        QTest::newRow("disk full once the register answered") << QString() << QStringLiteral("registered:fiscal") << false;
        QTest::newRow("disk full once register#2 answered") << QString() << QStringLiteral("registered:fiscal#2") << false;
        // The first receipt has its document and its flags; the second is still to be registered.
        QTest::newRow("killed before register#2") << QStringLiteral("fiscalising:fiskalKktCommand#2") << QString() << false;
        QTest::newRow("second register unreachable") << QString() << QString() << true;
    }

    // A child pays the order in cash and by card on two Kassatka registers
    // this test serves (they outlive the child, as a register does) and is
    // cut short around a register's answer, or finds the second register
    // unreachable. Paying again the same way ends with each receipt
    // registered once on its register, one fiscal record each, and each card
    // payment charged once.
    void registerTaskCutShort()
    {
        QFETCH(QString, point);
        QFETCH(QString, diskFullAt);
        QFETCH(bool, secondUnreachable);
        QVERIFY(freshHome());

        KassatkaStandin first;
        first.shiftOpen = true;
        QVERIFY(first.listen());
        auto second = std::make_unique<KassatkaStandin>();
        QVERIFY(second->listen());
        const quint16 secondPort = second->port();
        const QStringList registers{first.baseUrl(), second->baseUrl()};
        if (secondUnreachable)
            second.reset();
        else
            second->shiftOpen = true;

        QString output;
        const QString name = QTest::currentDataTag();
        const bool killed = CrashChild::run(BuildPaths::paymentCrashChild(), m_home->path(), point, QStringLiteral("card"),
                                            &output, diskFullAt,
                                            {{QStringLiteral("ZT4_KASSATKA_URLS"), registers.join(QLatin1Char('|'))}});
        QVERIFY2(killed == !point.isEmpty(), qPrintable(name + QStringLiteral(": ") + output));
        QCOMPARE(first.requests(QStringLiteral("Complex")).size(), 1);
        if (secondUnreachable) {
            second = std::make_unique<KassatkaStandin>();
            second->shiftOpen = true;
            QVERIFY(second->listen(secondPort));
        }

        openCore();
        checkConsistent(name);
        if (QTest::currentTestFailed())
            return;
        // The order waits to be paid again, marked as cut short.
        QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` o WHERE ") + InterruptedSales::condition()).toInt() == 1,
                 qPrintable(name + QStringLiteral(": the order does not read as cut short")));
        int fiscalQuestions = 0;
        connect(m_core.get(), &AppCore::request, this,
                [&fiscalQuestions](const QString &, const QString &, std::function<void(bool)> answer) {
                    ++fiscalQuestions;
                    answer(false);
                });
        int questions = 0;
        const QStringList answer = payAgain(&questions, registers);
        QVERIFY2(answer.isEmpty(), qPrintable(name + QStringLiteral(": ") + answer.join(QLatin1Char('|'))));
        QCOMPARE(questions, 0);
        // Every register could tell: nothing is put to the cashier.
        QCOMPARE(fiscalQuestions, 0);
        checkFinished(name);
        QCOMPARE(first.requests(QStringLiteral("Complex")).size(), 1);
        QCOMPARE(second->requests(QStringLiteral("Complex")).size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM fiscal_task WHERE state = 'sent'")).toInt(), 0);
        closeCore();
        m_home.reset();
    }

    // The second register is the bar's, shared with the point's other
    // terminal. This terminal's sale of the second receipt is left "sent"
    // (the register unreachable); meanwhile the other terminal sells the same
    // 7,00 on it, and its record reaches this terminal with its receipt, or
    // is still on its way. Paying again must not take the other terminal's
    // document for this receipt's: the register cannot tell, so the cashier
    // is asked, and on "not registered" the receipt gets a document of its own.
    void sharedRegisterKeepsEachTerminalsDocument_data()
    {
        QTest::addColumn<bool>("peerRecordHere");
        QTest::newRow("the other terminal's record is here") << true;
        QTest::newRow("the other terminal's record has not reached this one") << false;
    }
    void sharedRegisterKeepsEachTerminalsDocument()
    {
        QFETCH(bool, peerRecordHere);
        QVERIFY(freshHome());
        KassatkaStandin first;
        first.shiftOpen = true;
        QVERIFY(first.listen());
        quint16 secondPort = 0;
        {
            KassatkaStandin probe;
            QVERIFY(probe.listen());
            secondPort = probe.port();
        }
        KassatkaStandin second;
        const QStringList registers{first.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(secondPort)};
        QString output;
        QVERIFY2(!CrashChild::run(BuildPaths::paymentCrashChild(), m_home->path(), QString(), QStringLiteral("card"), &output,
                                  QString(), {{QStringLiteral("ZT4_KASSATKA_URLS"), registers.join(QLatin1Char('|'))}}),
                 qPrintable(output));

        // The other terminal's sale of the same sum, and its record as the exchange stores it.
        second.shiftOpen = true;
        second.fiscalDocNumber = 41;
        second.lastDocSum = 700;
        QVERIFY(second.listen(secondPort));
        openCore();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM fiscal_task WHERE receipt_uuid = ? AND state = 'sent'"), {kReceiptB})
                     .toInt(),
                 1);
        if (peerRecordHere) {
            const QString peerReceipt = TestSupport::fixtureUuid('p', 1);
            QVERIFY(DbTestSupport::exec(db(),
                                        QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, legal_entity_id, type, "
                                                       "is_paid, is_fiscal, total_amount, created_at, updated_at) "
                                                       "SELECT ?, ?, shift_uuid, legal_entity_id, 'full', 1, 1, 700, created_at, "
                                                       "updated_at FROM receipt WHERE uuid = ?"),
                                        {peerReceipt, TestSupport::fixtureUuid('q', 1), kReceiptB}));
            QVERIFY(DbTestSupport::exec(db(),
                                        QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, "
                                                       "kkt_total, created_at, updated_at) VALUES (?, ?, 'sell', 41, 700, 1, 1)"),
                                        {TestSupport::fixtureUuid('f', 1), peerReceipt}));
        }

        QStringList asked;
        connect(m_core.get(), &AppCore::request, this,
                [&asked](const QString &title, const QString &, std::function<void(bool)> answer) {
                    asked << title;
                    answer(false);
                });
        int questions = 0;
        const QStringList answer = payAgain(&questions, registers, payment(true), true);
        QVERIFY2(answer.isEmpty(), qPrintable(answer.join(QLatin1Char('|'))));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith(QStringLiteral("Не удалось проверить, пробит ли чек")), qPrintable(asked.first()));
        // Two register sales for the two terminals' receipts.
        QCOMPARE(second.requests(QStringLiteral("Complex")).size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT kkt_doc_number FROM receipt_fiscal WHERE receipt_uuid = ?"), {kReceiptB}).toInt(),
                 42);
        checkFinished(QStringLiteral("shared register"));
        closeCore();
        m_home.reset();
    }

    // A sale cut short after the first receipt's document, paid again with
    // only what is left, as the page asks for it: the second receipt's 700
    // less its standing card share of 350. What the cashier meant to pay (the
    // change the page gave back is no part of it) is all new money: the card
    // is charged only what was entered for it, the standing share is not
    // charged again, and every receipt is paid in full.
    void payingWhatIsLeft_data()
    {
        QTest::addColumn<int>("cash");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("cashPaid");
        QTest::newRow("in cash") << 350 << 0 << 0 << 350;
        QTest::newRow("100 by card, 900 in cash, 650 handed back") << 900 << 100 << 650 << 250;
    }

    void payingWhatIsLeft()
    {
        QFETCH(int, cash);
        QFETCH(int, card);
        QFETCH(int, change);
        QFETCH(int, cashPaid);
        QVERIFY(freshHome());
        QString output;
        QVERIFY2(runChild(QStringLiteral("fiscalising:fiskalKktCommand#2"), &output, QStringLiteral("card")), qPrintable(output));
        openCore();
        QJsonObject left = payment(true);
        const QJsonArray entered = left.value(QStringLiteral("payment")).toArray();
        QJsonObject inCash = entered.at(0).toObject();
        inCash.insert(QStringLiteral("value"), cash);
        QJsonObject byCard = entered.at(1).toObject();
        byCard.insert(QStringLiteral("value"), card);
        left.insert(QStringLiteral("payment"), card == 0 ? QJsonArray{inCash} : QJsonArray{inCash, byCard});
        left.insert(QStringLiteral("change"), change);
        int questions = 0;
        const QStringList answer = payAgain(&questions, {}, left);
        QVERIFY2(answer.isEmpty(), qPrintable(answer.join(QLatin1Char('|'))));
        QCOMPARE(questions, 0);
        // A card payment entered for what is left is new money, beside the standing share.
        checkFinished(QStringLiteral("what is left"), 500 + card, false);
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(amount) FROM receipt_payment WHERE receipt_uuid = ? AND payment_type_id = ? "
                                       "AND deleted_at IS NULL"),
                        {kReceiptB, SellFixtures::Cash})
                     .toInt(),
                 cashPaid);
        closeCore();
        m_home.reset();
    }

    void payingTheRestAgain_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("wholeOrder");
        const QStringList points{QStringLiteral("up:receiptPayment"),          QStringLiteral("done:receiptPayment"),
                                 QStringLiteral("sent:acquiringCommand"),      QStringLiteral("approved:acquiringCommand"),
                                 QStringLiteral("charged:acquiringCommand"),   QStringLiteral("done:acquiringCommand"),
                                 QStringLiteral("up:fiskalKktCommand"),        QStringLiteral("fiscalised:fiskalKktCommand")};
        for (const QString &point : points) {
            QTest::newRow(qPrintable(point + QStringLiteral(", the rest entered again"))) << point << false;
            QTest::newRow(qPrintable(point + QStringLiteral(", the whole order entered again"))) << point << true;
        }
    }

    // The first receipt is paid alone (150 in cash, 150 by card), then the
    // rest of the order (the second receipt: 350 in cash, 350 by card) is cut
    // short at one step after another, and paid again with the rest's amounts
    // or with the whole order's (500 and 500). Either way the card ends
    // charged the 500 entered over both sales, once per receipt.
    void payingTheRestAgain()
    {
        QFETCH(QString, point);
        QFETCH(bool, wholeOrder);
        QVERIFY(freshHome());
        QString output;
        QVERIFY2(!runChild(QString(), &output, QStringLiteral("a-card")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")), qPrintable(output));
        QVERIFY2(runChild(point, &output, QStringLiteral("rest-card")), qPrintable(point + QStringLiteral(": ") + output));
        openCore();
        checkConsistent(point);
        if (QTest::currentTestFailed())
            return;
        int questions = 0;
        const QStringList answer =
            payAgain(&questions, {}, wholeOrder ? payment(true) : paymentOfTheRest());
        QVERIFY2(answer.isEmpty() || answer.value(0) == QStringLiteral("Невозможно оплатить заказ!"),
                 qPrintable(point + QStringLiteral(": ") + answer.join(QLatin1Char('|'))));
        checkFinished(point);
        closeCore();
        m_home.reset();
    }

    void returnTaskCutShort_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("diskFullAt");
        QTest::newRow("register answered the return, record not stored") << QStringLiteral("registered:fiscal") << QString();
        QTest::newRow("disk full once the register answered the return") << QString() << QStringLiteral("registered:fiscal");
    }

    // The first receipt, paid in cash on a Kassatka register the test serves,
    // is returned by a child cut short between the register's answer and its
    // record; returning again finishes the return without a second document.
    void returnTaskCutShort()
    {
        QFETCH(QString, point);
        QFETCH(QString, diskFullAt);
        QVERIFY(freshHome());
        KassatkaStandin first;
        KassatkaStandin second;
        first.shiftOpen = second.shiftOpen = true;
        QVERIFY(first.listen() && second.listen());
        const QMap<QString, QString> registers{
            {QStringLiteral("ZT4_KASSATKA_URLS"), first.baseUrl() + QLatin1Char('|') + second.baseUrl()}};
        const auto child = [&](const QString &crashAt, const QString &mode, const QString &fullAt, QString *output) {
            return CrashChild::run(BuildPaths::paymentCrashChild(), m_home->path(), crashAt, mode, output, fullAt, registers);
        };
        QString output;
        QVERIFY2(!child(QString(), QStringLiteral("cash"), QString(), &output), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")), qPrintable(output));
        QCOMPARE(first.requests(QStringLiteral("Complex")).size(), 1);

        QCOMPARE(child(point, QStringLiteral("return-cash"), diskFullAt, &output), !point.isEmpty());
        QCOMPARE(first.requests(QStringLiteral("Complex")).size(), 2);
        openCore();
        checkReturnConsistent(QTest::currentDataTag());
        closeCore();

        QVERIFY2(!child(QString(), QStringLiteral("return-cash"), QString(), &output), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("answer: \n")), qPrintable(output));
        // Settled from the register's state: the return is not registered twice.
        QCOMPARE(first.requests(QStringLiteral("Complex")).size(), 2);
        openCore();
        checkReturnConsistent(QTest::currentDataTag());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt r JOIN receipt_fiscal f ON f.receipt_uuid = r.uuid "
                                       "WHERE r.type = 'return' AND r.deleted_at IS NULL AND r.is_fiscal = 1"))
                     .toInt(),
                 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM fiscal_task WHERE state = 'sent'")).toInt(), 0);
        closeCore();
        m_home.reset();
    }

    // Without a crash point the child pays the order to its end.
    void paysWithoutACrashPoint()
    {
        seededHome();
        if (QTest::currentTestFailed())
            return;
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
