#include "pages/shiftpage/ReceiptAmountViewModel.h"
#include "pages/shiftpage/models/ShiftTransactionStatsViewModel.h"
#include "pages/shiftpage/models/StatsDepartmentViewModel.h"
#include "pages/shiftpage/models/StatsPaymentViewModel.h"
#include "pages/shiftpage/models/StatsReturnViewModel.h"
#include "pages/shiftpage/models/StatsShiftValues.h"

#include "env/AppEnv.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"
#include "zt4App/pages/shiftpage/ShiftStatsFixture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using ReferenceFixtures::finishedCleanly;
using Roles = StatsCategoryModel::Roles;
namespace F = ShiftStatsFixture;

namespace {

// The lines of a category as "name|src|total", sorted: the order within a
// category is not promised.
QStringList lines(const QAbstractItemModel &model, int row)
{
    QStringList out;
    const QJsonArray array = model.index(row, 0).data(Roles::PaymentRole).toJsonArray();
    for (const QJsonValue &value : array) {
        const QJsonObject line = value.toObject();
        if (line.keys() != QStringList{QStringLiteral("name"), QStringLiteral("src"), QStringLiteral("total")})
            out << QStringLiteral("keys: ") + line.keys().join(QLatin1Char(','));
        else
            out << QStringLiteral("%1|%2|%3")
                       .arg(line.value(QStringLiteral("name")).toString(), line.value(QStringLiteral("src")).toString())
                       .arg(line.value(QStringLiteral("total")).toInt());
    }
    out.sort();
    return out;
}

QString title(const QAbstractItemModel &model, int row)
{
    return model.index(row, 0).data(Roles::NameRole).toString();
}

int total(const QAbstractItemModel &model, int row)
{
    return model.index(row, 0).data(Roles::TotalMoneyRole).toInt();
}

} // namespace

// The shift summary's statistics and totals over one hand-worked shift in a
// real migrated point database.
class TestShiftStatistics : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;

    void openGeneralShift(const QString &uuid)
    {
        Shift shift;
        shift.uuid = uuid;
        m_env->generalShift.set(shift);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(F::fill(*m_db));
        m_env = std::make_unique<AppEnv>();
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_env.reset();
        m_db.reset();
    }

    void departmentsOfPaidSales()
    {
        StatsDepartmentViewModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QVERIFY(finishedCleanly(model.update(F::busy())));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(title(model, 0), QStringLiteral("В заведении"));
        QCOMPARE(total(model, 0), F::kDepartmentTotal);
        // The department that sold for 0, the line without a department and
        // the dish that is gone add no line.
        QCOMPARE(lines(model, 0), (QStringList{QStringLiteral("Бар||5000"), QStringLiteral("Кухня||10000")}));
        QVERIFY(!model.index(0, 0).data(Roles::PaymentRole + 1).isValid());
        QVERIFY(!model.index(1, 0).data(Roles::NameRole).isValid());

        // A shift without sales empties the list.
        QVERIFY(finishedCleanly(model.update(F::empty())));
        QCOMPARE(model.rowCount(), 0);
    }

    void paymentsByCashAndCashless()
    {
        StatsPaymentViewModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(finishedCleanly(model.update(F::busy())));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(title(model, 0), QStringLiteral("Наличные"));
        QCOMPARE(total(model, 0), F::kCash);
        QCOMPARE(lines(model, 0), QStringList{QStringLiteral("Наличные|cash.svg|10000")});
        QCOMPARE(title(model, 1), QStringLiteral("Безналичные"));
        QCOMPARE(total(model, 1), F::kCashless);
        // Same type, name and icon make one line; "bonus" and "Cash" are cashless; a payment
        // whose type is gone is a line of empty texts; a type that took 0 has no line.
        QCOMPARE(lines(model, 1), (QStringList{QStringLiteral("||250"), QStringLiteral("Бонусы|bonus.svg|300"),
                                               QStringLiteral("Карта|card.svg|7000"),
                                               QStringLiteral("Касса 2|cash.svg|400")}));
    }

    void cashlessAloneIsOneRow()
    {
        QVERIFY(m_db->add("receipt", {{"uuid", F::receipt(30)}, {"shift_uuid", F::empty()}, {"type", "full"},
                                      {"is_paid", 1}}));
        QVERIFY(m_db->add("receipt_payment", {{"receipt_uuid", F::receipt(30)}, {"payment_type_id", 2},
                                              {"amount", 20000}}));
        StatsPaymentViewModel model;
        QVERIFY(finishedCleanly(model.update(F::empty())));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(title(model, 0), QStringLiteral("Безналичные"));
        QCOMPARE(total(model, 0), 20000);
    }

    // The return receipts' live payments in their cash and cashless parts; a
    // shift without returns still shows the heading at 0.
    void returnsByCashAndCashless()
    {
        QVERIFY(m_db->add("receipt_payment", {{"receipt_uuid", F::receipt(3)}, {"payment_type_id", 2},
                                              {"amount", 680}}));
        QVERIFY(m_db->add("receipt_payment", {{"receipt_uuid", F::receipt(3)}, {"payment_type_id", 1},
                                              {"amount", 999}, {"deleted_at", 5}}));
        StatsReturnViewModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(finishedCleanly(model.update(F::busy())));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(title(model, 0), QStringLiteral("Возвраты"));
        QCOMPARE(total(model, 0), 3680);
        QCOMPARE(lines(model, 0), (QStringList{QStringLiteral("Безналичные||680"), QStringLiteral("Наличные||3000")}));

        QVERIFY(finishedCleanly(model.update(F::empty())));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(total(model, 0), 0);
        QCOMPARE(lines(model, 0), QStringList());
    }

    // No shift asked: nothing is read and the rows stay.
    void emptyUuidKeepsTheRows()
    {
        StatsDepartmentViewModel departments;
        StatsPaymentViewModel payments;
        QVERIFY(finishedCleanly(departments.update(F::busy())));
        QVERIFY(finishedCleanly(payments.update(F::busy())));
        QSignalSpy departmentReset(&departments, &QAbstractItemModel::modelReset);
        QSignalSpy paymentReset(&payments, &QAbstractItemModel::modelReset);
        const VoidFuture departmentsDone = departments.update(QString());
        const VoidFuture paymentsDone = payments.update(QString());
        QVERIFY(departmentsDone.isFinished());
        QVERIFY(paymentsDone.isFinished());
        QCOMPARE(departments.rowCount(), 1);
        QCOMPARE(payments.rowCount(), 2);
        QCOMPARE(departmentReset.count() + paymentReset.count(), 0);
    }

    // Two quick picks end on the second shift's rows whichever answer comes first.
    void theLastPickDecidesTheStatistics()
    {
        StatsPaymentViewModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const VoidFuture first = model.update(F::busy());
        const VoidFuture second = model.update(F::other());
        QVERIFY(finishedCleanly(second));
        QVERIFY(finishedCleanly(first));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(total(model, 0), 77777);
    }

    // A failed read keeps the rows and still ends the load.
    void failedReadKeepsTheRows()
    {
        StatsDepartmentViewModel model;
        QVERIFY(finishedCleanly(model.update(F::busy())));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE department RENAME TO department_gone")));
        QVERIFY(finishedCleanly(model.update(F::other())));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(total(model, 0), F::kDepartmentTotal);
    }

    void receiptAndTransactionTotals_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QList<int>>("figures"); // revenue, receipts, orders, deposits, withdrawals
        QTest::newRow("busy shift") << F::busy()
                                    << QList<int>{F::kRevenue, F::kReceiptCount, F::kOrderCount, F::kReplenishment,
                                                  F::kExpense};
        QTest::newRow("closed shift") << F::other() << QList<int>{F::kOtherRevenue, 1, 0, F::kOtherReplenishment, 0};
        QTest::newRow("shift without receipts") << F::empty() << QList<int>{0, 0, 0, 0, 0};
    }
    void receiptAndTransactionTotals()
    {
        QFETCH(QString, shift);
        QFETCH(QList<int>, figures);
        openGeneralShift(F::busy());
        ReceiptAmountViewModel receipts(m_env.get());
        ShiftTransactionStatsViewModel transactions(m_env.get());
        QSignalSpy receiptsChanged(&receipts, &ReceiptAmountViewModel::changed);
        QSignalSpy transactionsChanged(&transactions, &ShiftTransactionStatsViewModel::changed);
        receipts.filterByShift(shift);
        transactions.filterByShift(shift);
        QTRY_COMPARE(receiptsChanged.count(), 1);
        QTRY_COMPARE(transactionsChanged.count(), 1);
        QCOMPARE((QList<int>{receipts.replenishReceiptAmount(), receipts.count(), receipts.orderCount(),
                             transactions.replenishAmount(), transactions.expenseAmount()}),
                 figures);
    }

    // Returns above the paid sales give a negative revenue.
    void returnsAboveSalesGoNegative()
    {
        QVERIFY(m_db->add("receipt", {{"uuid", F::receipt(40)}, {"shift_uuid", F::empty()}, {"order_uuid", "o40"},
                                      {"type", "return"}, {"is_paid", 1}}));
        QVERIFY(m_db->add("receipt_payment", {{"receipt_uuid", F::receipt(40)}, {"payment_type_id", 1},
                                              {"amount", 2500}}));
        ReceiptAmountViewModel receipts(m_env.get());
        QSignalSpy changed(&receipts, &ReceiptAmountViewModel::changed);
        receipts.filterByShift(F::empty());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(receipts.replenishReceiptAmount(), -2500);
        QCOMPARE(receipts.count(), 1);
    }

    // Before any load every figure is 0; with no shift picked and none open, nothing loads.
    void nothingToLoadWithoutAShift()
    {
        ReceiptAmountViewModel receipts(m_env.get());
        ShiftTransactionStatsViewModel transactions(m_env.get());
        QSignalSpy receiptsChanged(&receipts, &ReceiptAmountViewModel::changed);
        QSignalSpy transactionsChanged(&transactions, &ShiftTransactionStatsViewModel::changed);
        receipts.update();
        transactions.filterByShift(QString());
        QVERIFY(!receipts.isLoading());
        QVERIFY(!transactions.isLoading());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(receiptsChanged.count() + transactionsChanged.count(), 0);
        QCOMPARE(receipts.replenishReceiptAmount() + receipts.count() + receipts.orderCount(), 0);
        QCOMPARE(transactions.replenishAmount() + transactions.expenseAmount(), 0);
    }

    // The picked shift stays picked: a later reload, as a store reset asks, loads it
    // again, not the general shift; and it loads while no general shift is open.
    void thePickedShiftStaysPicked()
    {
        ReceiptAmountViewModel receipts(m_env.get());
        ShiftTransactionStatsViewModel transactions(m_env.get());
        QSignalSpy receiptsChanged(&receipts, &ReceiptAmountViewModel::changed);
        QSignalSpy transactionsChanged(&transactions, &ShiftTransactionStatsViewModel::changed);
        receipts.filterByShift(F::other());
        transactions.filterByShift(F::other());
        QTRY_COMPARE(receiptsChanged.count(), 1);
        QTRY_COMPARE(transactionsChanged.count(), 1);
        openGeneralShift(F::busy());
        receipts.update();
        transactions.update();
        QTRY_COMPARE(receiptsChanged.count(), 2);
        QTRY_COMPARE(transactionsChanged.count(), 2);
        QCOMPARE(receipts.replenishReceiptAmount(), F::kOtherRevenue);
        QCOMPARE(transactions.replenishAmount(), F::kOtherReplenishment);
        // An empty pick keeps the one before.
        receipts.filterByShift(QString());
        QTRY_COMPARE(receiptsChanged.count(), 3);
        QCOMPARE(receipts.replenishReceiptAmount(), F::kOtherRevenue);
    }

    // A pick during a load is loaded right after it, and the overtaken answer is never shown.
    void aPickDuringALoadWins()
    {
        openGeneralShift(F::busy());
        ReceiptAmountViewModel receipts(m_env.get());
        ShiftTransactionStatsViewModel transactions(m_env.get());
        QList<int> revenues;
        QList<int> deposits;
        connect(&receipts, &ReceiptAmountViewModel::changed, this,
                [&] { revenues << receipts.replenishReceiptAmount(); });
        connect(&transactions, &ShiftTransactionStatsViewModel::changed, this,
                [&] { deposits << transactions.replenishAmount(); });
        receipts.filterByShift(F::busy());
        transactions.filterByShift(F::busy());
        QVERIFY(receipts.isLoading());
        receipts.filterByShift(F::other());
        transactions.filterByShift(F::other());
        QTRY_VERIFY(!receipts.isLoading() && !transactions.isLoading() && !revenues.isEmpty() && !deposits.isEmpty());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(revenues, QList<int>{F::kOtherRevenue});
        QCOMPARE(deposits, QList<int>{F::kOtherReplenishment});
    }

    // A failed load keeps the figures, clears the loading mark and the next one reads again.
    void failedLoadKeepsTheFigures()
    {
        ReceiptAmountViewModel receipts(m_env.get());
        QSignalSpy changed(&receipts, &ReceiptAmountViewModel::changed);
        receipts.filterByShift(F::busy());
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_payment RENAME TO receipt_payment_gone")));
        receipts.update();
        QTRY_VERIFY(!receipts.isLoading());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(receipts.replenishReceiptAmount(), F::kRevenue);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_payment_gone RENAME TO receipt_payment")));
        receipts.filterByShift(F::other());
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(receipts.replenishReceiptAmount(), F::kOtherRevenue);
    }

    void headerOfAShift_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QJsonObject>("header");
        QTest::newRow("open shift") << F::busy()
                                    << QJsonObject{{"number", 7}, {"created_at", 1000}, {"closed_at", 0},
                                                   {"created_by", "Ольга Смирнова"}};
        QTest::newRow("closed shift") << F::other()
                                      << QJsonObject{{"number", 6}, {"created_at", 500}, {"closed_at", 900},
                                                     {"created_by", "Ольга Смирнова"}};
        QTest::newRow("opener no longer listed") << F::empty()
                                                 << QJsonObject{{"number", 5}, {"created_at", 100},
                                                                {"closed_at", 400}, {"created_by", " "}};
        QTest::newRow("shift not loaded") << TestSupport::fixtureUuid('s', 99) << QJsonObject();
    }
    void headerOfAShift()
    {
        QFETCH(QString, shift);
        QFETCH(QJsonObject, header);
        QVERIFY(finishedCleanly(m_env->shiftModel.update()));
        QVERIFY(finishedCleanly(m_env->userModel.update()));
        const StatsShiftValues values(&m_env->shiftModel, &m_env->userModel);
        QCOMPARE(values.selectShiftStats(shift), header);
    }
};

QTEST_MAIN(TestShiftStatistics)
#include "tst_shiftstatistics.moc"
