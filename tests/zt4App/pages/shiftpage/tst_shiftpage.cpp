#include "pages/shiftpage/ShiftPage.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

#include "records/ReceiptPayment.h"
#include "records/ShiftTransaction.h"
#include "zt4App/pages/PageWorld.h"
#include "zt4App/pages/shiftpage/ShiftStatsFixture.h"

#include <QAbstractItemModelTester>
#include <QUuid>

using ReferenceFixtures::finishedCleanly;
namespace F = ShiftStatsFixture;

// The shift page over a real migrated point database: the selected shift's
// closed flag, header, statistics and totals, the shift lists and their
// filters, the personal shift's state, and the guard of the new-shift button.
class TestShiftPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;
    std::unique_ptr<ShiftPage> m_page;
    QJSEngine m_js;

    const QString m_open = F::busy();
    const QString m_closed = F::other();
    const QString m_personal = TestSupport::fixtureUuid('p', 3);

    // Selects a shift and waits for its callback and the personal list's reload.
    bool selected(const QString &uuid)
    {
        const int before = calls();
        m_page->selectShift(uuid, m_js.evaluate(QStringLiteral("(function() { calls.push([]); })")));
        return QTest::qWaitFor([&] { return calls() == before + 1; }, 30000)
               && QTest::qWaitFor([&] { return !m_page->personalShiftModel()->isLoading(); }, 30000);
    }
    int calls()
    {
        return m_js.globalObject().property(QStringLiteral("calls")).property(QStringLiteral("length")).toInt();
    }

    // One cash payment of 1000 written through the payment store on a paid receipt.
    bool writePayment(const QString &receipt)
    {
        ReceiptPayment payment;
        payment.set_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces));
        payment.set_receipt_uuid(receipt);
        payment.set_payment_type_id(1);
        payment.set_amount(1000);
        return finishedCleanly(m_world->env.receiptPaymentModel.insert(payment));
    }

    bool writeExpense(const QString &shift, int amount)
    {
        ShiftTransaction transaction;
        transaction.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        transaction.shift_uuid = shift;
        transaction.type = ShiftTransaction::TYPE_EXPENSE;
        transaction.amount = amount;
        transaction.created_at = 2000;
        return finishedCleanly(m_world->env.shiftTransactionModel.insert(&transaction));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_world = std::make_unique<PageWorld>();
        const ReferenceFixtures::ReferenceDb &db = m_world->db;
        QVERIFY(db.isValid());
        // The open shift m_open and the closed m_closed, both opened by user 4; a third opened by user 9.
        QVERIFY(F::fill(db));
        QVERIFY(db.add("shift", {{"uuid", m_personal}, {"type", "personal"}, {"parent_uuid", m_open},
                                 {"user_id", 4}, {"created_at", 1100}}));
        QVERIFY(db.add("shift", {{"uuid", TestSupport::fixtureUuid('p', 4)}, {"type", "personal"},
                                 {"parent_uuid", m_open}, {"user_id", 9}, {"created_at", 1200}}));
        QVERIFY(db.add("shift", {{"uuid", TestSupport::fixtureUuid('p', 5)}, {"type", "personal"},
                                 {"parent_uuid", m_closed}, {"user_id", 9}, {"created_at", 600},
                                 {"closed_at", 800}}));
        QVERIFY(finishedCleanly(m_world->env.shiftModel.update()));
        QVERIFY(finishedCleanly(m_world->env.userModel.update()));
        m_page = std::make_unique<ShiftPage>(&m_world->env, m_world->services());
        m_js.globalObject().setProperty(QStringLiteral("calls"), m_js.newArray());
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_page.reset();
        m_world.reset();
    }
    void selectingAShiftSetsItsFlagAndHeader_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("number");
        QTest::newRow("open shift") << m_open << false << 7;
        QTest::newRow("closed shift") << m_closed << true << 6;
        QTest::newRow("shift not stored") << TestSupport::fixtureUuid('s', 99) << false << 0;
    }
    void selectingAShiftSetsItsFlagAndHeader()
    {
        QFETCH(QString, uuid);
        QFETCH(bool, closed);
        QFETCH(int, number);
        const QJSValue cb =
            m_js.evaluate(QStringLiteral("(function() { calls.push(Array.prototype.slice.call(arguments)); })"));
        m_page->selectShift(uuid, cb);
        const QJSValue calls = m_js.globalObject().property(QStringLiteral("calls"));
        QTRY_COMPARE(calls.property(QStringLiteral("length")).toInt(), 1);
        QCOMPARE(calls.property(0).property(QStringLiteral("length")).toInt(), 0);
        QCOMPARE(m_page->isClosedShift(), closed);
        const QJsonObject header = m_page->shiftStatistic();
        if (number == 0) {
            QVERIFY(header.isEmpty());
        } else {
            QCOMPARE(header.value(QStringLiteral("number")).toInt(), number);
            QCOMPARE(header.value(QStringLiteral("created_by")).toString(), QStringLiteral("Ольга Смирнова"));
            QCOMPARE(header.value(QStringLiteral("closed_at")).toInteger(), closed ? 900 : 0);
        }
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(calls.property(QStringLiteral("length")).toInt(), 1);
    }

    // A read that fails still answers the callback, with a reason, so the page does not wait forever.
    void aFailedReadAnswersWithItsReason()
    {
        QVERIFY(m_world->db.exec(QStringLiteral("ALTER TABLE shift RENAME TO shift_gone")));
        TestSupport::LogCapture log;
        const QJSValue cb =
            m_js.evaluate(QStringLiteral("(function() { calls.push(Array.prototype.slice.call(arguments)); })"));
        m_page->selectShift(m_open, cb);
        const QJSValue calls = m_js.globalObject().property(QStringLiteral("calls"));
        QTRY_COMPARE_WITH_TIMEOUT(calls.property(QStringLiteral("length")).toInt(), 1, 30000);
        QVERIFY(!calls.property(0).property(0).toString().isEmpty());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(calls.property(QStringLiteral("length")).toInt(), 1);
        QVERIFY(m_world->db.exec(QStringLiteral("ALTER TABLE shift_gone RENAME TO shift")));
    }

    // The later selection's answers stand, whichever read ends first.
    void theLastSelectionStands()
    {
        m_page->selectShift(m_closed);
        m_page->selectShift(m_open);
        QVERIFY(TestSupport::settleEventLoop());
        QVERIFY(!m_page->isClosedShift());
        QCOMPARE(m_page->shiftStatistic().value(QStringLiteral("number")).toInt(), 7);
    }

    // The page goes (the window closes) while a selection still reads: its reads end without it,
    // and the callback is not called on a page that is gone.
    void aPageGoneBeforeItsSelectionEnds()
    {
        m_page->selectShift(m_open, m_js.evaluate(QStringLiteral("(function() { calls.push([]); })")));
        m_page.reset();
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(calls(), 0);
    }

    void generalShiftChangeAnnouncesTheGuard()
    {
        QSignalSpy closed(m_page.get(), &ShiftPage::isClosedShiftChanged);
        QSignalSpy guard(m_page.get(), &ShiftPage::businessAccessOpenShiftChanged);
        QVERIFY(m_page->businessAccessOpenShift());
        m_world->env.generalShift.set(m_world->env.shiftModel.byUuid(m_open));
        QCOMPARE(guard.count(), 1);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!m_page->isClosedShift());
        // An open general shift refuses a second one.
        QVERIFY(!m_page->businessAccessOpenShift());
    }

    void onlyTheMasterTerminalOpensShifts()
    {
        QVERIFY(m_page->isMasterTerminal());
        TermianlConfig terminal = m_world->env.terminalConfig.value();
        terminal.is_master = false;
        m_world->env.terminalConfig.set(terminal);
        QVERIFY(!m_page->isMasterTerminal());
        QVERIFY(!m_page->businessAccessOpenShift());
    }

    void personalShiftFollowsTheEnvironment()
    {
        QSignalSpy changed(m_page.get(), &ShiftPage::isOpenPersonalShiftChanged);
        m_world->env.personalShift.set(m_world->env.shiftModel.byUuid(m_personal));
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(m_page->isOpenPersonalShift());
        m_world->env.personalShift.set(Shift());
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(!m_page->isOpenPersonalShift());
    }

    void rightsAnnouncedWithTheUser()
    {
        QSignalSpy open(m_page.get(), &ShiftPage::userAccessOpenShiftChanged);
        QSignalSpy close(m_page.get(), &ShiftPage::userAccessCloseShiftChanged);
        User user;
        user.id = 4;
        user.access = QStringLiteral("dad");
        user.updated_at = 1;
        m_world->env.user.set(user);
        QCOMPARE(open.count(), 1);
        QCOMPARE(close.count(), 1);
        QVERIFY(!m_page->userAccessOpenShift());
        QVERIFY(m_page->userAccessCloseShift());
        QVERIFY(!m_page->userAccessOpenPersonalShift());
    }
    // The selection reloads the statistics before it calls back, then points
    // the totals and the personal list at the shift; a closed shift loads
    // while no general shift is open.
    void selectionLoadsTheStatistics_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("generalOpen");
        QTest::addColumn<int>("departments");
        QTest::addColumn<int>("payments");
        QTest::addColumn<QList<int>>("figures"); // revenue, receipts, orders, withdrawals, deposits
        QTest::addColumn<QStringList>("personal");
        QTest::newRow("open shift") << m_open << true << 1 << 2
                                    << QList<int>{F::kRevenue, F::kReceiptCount, F::kOrderCount, F::kExpense,
                                                  F::kReplenishment}
                                    << QStringList{m_personal, TestSupport::fixtureUuid('p', 4)};
        QTest::newRow("closed shift") << m_closed << true << 1 << 1
                                      << QList<int>{F::kOtherRevenue, 1, 0, 0, F::kOtherReplenishment}
                                      << QStringList{TestSupport::fixtureUuid('p', 5)};
        QTest::newRow("closed shift, none open") << m_closed << false << 1 << 1
                                                 << QList<int>{F::kOtherRevenue, 1, 0, 0, F::kOtherReplenishment}
                                                 << QStringList{TestSupport::fixtureUuid('p', 5)};
    }
    void selectionLoadsTheStatistics()
    {
        QFETCH(QString, uuid);
        QFETCH(bool, generalOpen);
        QFETCH(int, departments);
        QFETCH(int, payments);
        QFETCH(QList<int>, figures);
        QFETCH(QStringList, personal);
        if (generalOpen)
            m_world->env.generalShift.set(m_world->env.shiftModel.byUuid(m_open));
        QAbstractItemModelTester departmentTester(m_page->statsDepartmentViewModel(),
                                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester paymentTester(m_page->statsPaymentViewModel(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester personalTester(m_page->personalShiftModel(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy receipts(m_page.get(), &ShiftPage::receiptCountChanged);
        QSignalSpy expense(m_page.get(), &ShiftPage::expenseChanged);
        // The callback notes how many statistics rows are in place when it runs.
        QJSEngine::setObjectOwnership(m_page.get(), QJSEngine::CppOwnership);
        m_js.globalObject().setProperty(QStringLiteral("page"), m_js.newQObject(m_page.get()));
        m_page->selectShift(uuid, m_js.evaluate(QStringLiteral(
                                      "(function() { calls.push([page.statsDepartmentViewModel.rowCount(),"
                                      " page.statsPaymentViewModel.rowCount()]); })")));
        QTRY_COMPARE(calls(), 1);
        const QJSValue atCallback = m_js.globalObject().property(QStringLiteral("calls")).property(0);
        QCOMPARE(atCallback.property(0).toInt(), departments);
        QCOMPARE(atCallback.property(1).toInt(), payments);
        QTRY_VERIFY(receipts.count() > 0 && expense.count() > 0);
        QTRY_VERIFY(!m_page->personalShiftModel()->isLoading());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE((QList<int>{m_page->replenishReceiptAmount(), m_page->receiptCount(), m_page->orderCount(),
                             m_page->expense(), m_page->replenishment()}),
                 figures);
        QStringList listed;
        for (int row = 0; row < m_page->personalShiftModel()->rowCount(); ++row)
            listed << m_page->personalShiftModel()->index(row, 0).data(PersonalShiftModel::UuidRole).toString();
        listed.sort();
        QCOMPARE(listed, personal);
        QCOMPARE(calls(), 1);
    }

    // Without the rights a user sees the general shifts they opened and the
    // open one, and only their own personal shifts.
    void viewRightsSetTheFilters_data()
    {
        QTest::addColumn<QChar>("statsRight");
        QTest::addColumn<QChar>("personalRight");
        QTest::addColumn<QStringList>("general");
        QTest::addColumn<QStringList>("personal");
        const QStringList everyGeneral{F::busy(), F::other(), F::empty()};
        const QStringList everyPersonal{m_personal, TestSupport::fixtureUuid('p', 4)};
        QTest::newRow("both rights") << QChar('a') << QChar('a') << everyGeneral << everyPersonal;
        QTest::newRow("no statistics of others") << QChar('d') << QChar('a') << QStringList{F::busy(), F::empty()}
                                                 << everyPersonal;
        QTest::newRow("PIN is not enough") << QChar('i') << QChar('i') << QStringList{F::busy(), F::empty()}
                                           << QStringList{TestSupport::fixtureUuid('p', 4)};
        QTest::newRow("no other personal shifts") << QChar('a') << QChar('d') << everyGeneral
                                                  << QStringList{TestSupport::fixtureUuid('p', 4)};
    }
    void viewRightsSetTheFilters()
    {
        QFETCH(QChar, statsRight);
        QFETCH(QChar, personalRight);
        QFETCH(QStringList, general);
        QFETCH(QStringList, personal);
        m_world->env.generalShift.set(m_world->env.shiftModel.byUuid(m_open));
        QString rights(20, QLatin1Char('a'));
        rights[3] = statsRight;
        rights[4] = personalRight;
        QSignalSpy open(m_page.get(), &ShiftPage::userAccessOpenShiftChanged);
        m_world->signIn(9, rights);
        QCOMPARE(open.count(), 1);
        QVERIFY(selected(m_open));
        QStringList listedGeneral;
        for (int row = 0; row < m_page->generalShiftsModel()->rowCount(); ++row)
            listedGeneral << m_page->generalShiftsModel()->index(row, 0).data(ShiftModel::UuidRole).toString();
        listedGeneral.sort();
        QStringList expectedGeneral = general;
        expectedGeneral.sort();
        QCOMPARE(listedGeneral, expectedGeneral);
        QStringList listedPersonal;
        for (int row = 0; row < m_page->personalShiftModel()->rowCount(); ++row)
            listedPersonal << m_page->personalShiftModel()->index(row, 0).data(PersonalShiftModel::UuidRole).toString();
        listedPersonal.sort();
        QCOMPARE(listedPersonal, personal);
    }

    // While shown the totals and the personal list follow the stores; once
    // hidden nothing re-reads.
    void storesFollowedOnlyWhileShown()
    {
        m_world->env.generalShift.set(m_world->env.shiftModel.byUuid(m_open));
        QSignalSpy receipts(m_page.get(), &ShiftPage::receiptCountChanged);
        QSignalSpy expense(m_page.get(), &ShiftPage::expenseChanged);
        m_page->enabled();
        m_page->enabled();
        QVERIFY(selected(m_open));
        QTRY_VERIFY(receipts.count() == 1 && expense.count() == 1);
        QCOMPARE(m_page->replenishReceiptAmount(), F::kRevenue);

        QVERIFY(writePayment(F::receipt(1)));
        QVERIFY(writeExpense(m_open, 500));
        QTRY_VERIFY(receipts.count() == 2 && expense.count() == 2);
        QCOMPARE(m_page->replenishReceiptAmount(), F::kRevenue + 1000);
        QCOMPARE(m_page->expense(), F::kExpense + 500);
        QSignalSpy personalReset(m_page->personalShiftModel(), &QAbstractItemModel::modelReset);
        QVERIFY(finishedCleanly(m_world->env.shiftModel.update()));
        QTRY_COMPARE(personalReset.count(), 1);

        m_page->disabled();
        QVERIFY(writePayment(F::receipt(1)));
        QVERIFY(writeExpense(m_open, 500));
        QVERIFY(finishedCleanly(m_world->env.shiftModel.update()));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(receipts.count(), 2);
        QCOMPARE(expense.count(), 2);
        QCOMPARE(personalReset.count(), 1);
        QCOMPARE(m_page->replenishReceiptAmount(), F::kRevenue + 1000);
    }

    // A payment written while another shift is picked reloads the picked
    // shift's totals, not the open one's.
    void aPickedShiftKeepsItsTotals()
    {
        m_world->env.generalShift.set(m_world->env.shiftModel.byUuid(m_open));
        QSignalSpy receipts(m_page.get(), &ShiftPage::receiptCountChanged);
        m_page->enabled();
        m_page->selectShift(m_closed);
        QTRY_COMPARE(receipts.count(), 1);
        QCOMPARE(m_page->replenishReceiptAmount(), F::kOtherRevenue);
        QVERIFY(writePayment(F::receipt(1)));
        QTRY_COMPARE(receipts.count(), 2);
        QCOMPARE(m_page->replenishReceiptAmount(), F::kOtherRevenue);
        QCOMPARE(m_page->receiptCount(), 1);
        QVERIFY(writePayment(F::receipt(6)));
        QTRY_COMPARE(receipts.count(), 3);
        QCOMPARE(m_page->replenishReceiptAmount(), F::kOtherRevenue + 1000);
    }

    void masterTerminalFromTheConfiguration_data()
    {
        QTest::addColumn<QJsonObject>("terminal");
        QTest::addColumn<bool>("master");
        QTest::newRow("is_master absent") << QJsonObject() << true;
        QTest::newRow("is_master true") << QJsonObject{{"is_master", true}} << true;
        QTest::newRow("is_master false") << QJsonObject{{"is_master", false}} << false;
    }
    void masterTerminalFromTheConfiguration()
    {
        QFETCH(QJsonObject, terminal);
        QFETCH(bool, master);
        m_world->env.terminalConfig.set(TermianlConfig(terminal));
        QCOMPARE(m_page->isMasterTerminal(), master);
        // With no general shift open, only the master terminal may open one.
        QCOMPARE(m_page->businessAccessOpenShift(), master);
    }
};


QTEST_MAIN(TestShiftPage)
#include "tst_shiftpage.moc"
