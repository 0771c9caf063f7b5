#include "pages/shiftpage/ReceiptAmountViewModel.h"
#include "pages/shiftpage/models/ShiftTransactionStatsViewModel.h"
#include "pages/shiftpage/models/StatsPaymentViewModel.h"
#include "pages/shiftpage/models/StatsReturnViewModel.h"

#include "env/AppEnv.h"
#include "queries/ShiftLogic.h"
#include "services/printing/documents/XReportDocument.h"
#include "support/PrintedLines.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using ReferenceFixtures::finishedCleanly;

// The shift page and the X report of one point database show one shift's
// figures alike: the revenue, the receipt count and the cash moved, and the
// page's open orders are those the close waits for. Each case is also worked
// out by hand.
class TestShiftPageXReport : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    bool m_ok = true;

    const QString m_shift = TestSupport::fixtureUuid('s', 1);
    static QString uuid(char kind, int n) { return TestSupport::fixtureUuid(kind, n); }

    void add(const QString &table, const QVariantMap &row) { m_ok = m_db->add(table, row) && m_ok; }
    void order(int n, bool paid, const QVariantMap &more = {})
    {
        QVariantMap row{{"uuid", uuid('o', n)}, {"shift_uuid", m_shift}, {"number", n}, {"is_paid", paid},
                        {"is_closed", paid}};
        row.insert(more);
        add("order", row);
    }
    void receipt(int n, int orderN, const QString &type, bool paid, int total, const QVariant &deleted = {})
    {
        add("receipt", {{"uuid", uuid('r', n)}, {"shift_uuid", m_shift}, {"order_uuid", uuid('o', orderN)},
                        {"type", type}, {"is_paid", paid}, {"deleted_at", deleted}});
        add("receipt_item", {{"receipt_uuid", uuid('r', n)}, {"menu_id", 1}, {"total", total}});
    }
    void payment(int receiptN, int type, int amount)
    {
        add("receipt_payment", {{"receipt_uuid", uuid('r', receiptN)}, {"payment_type_id", type}, {"amount", amount}});
    }
    void movement(const QString &type, int amount, const QVariant &deleted = {})
    {
        add("shift_transaction", {{"shift_uuid", m_shift}, {"type", type}, {"amount", amount}, {"deleted_at", deleted}});
    }

    // The rows of one case, as the terminal stores them.
    void build(const QString &name)
    {
        const bool all = name == QLatin1String("a day of all of them");
        if (all || name == QLatin1String("a receipt paid twice") || name == QLatin1String("paid twice, one returned")) {
            // Both terminals took 3 000,00 for one bill: the payments, not the one set of lines, are the money.
            order(1, true);
            receipt(1, 1, "full", true, 3000'00);
            payment(1, 1, 3000'00);
            payment(1, 2, 3000'00);
        }
        if (all || name == QLatin1String("paid twice, one returned")) {
            receipt(2, 1, "return", true, 3000'00);
            payment(2, 2, 3000'00);
        }
        if (all || name == QLatin1String("a return")) {
            order(3, true);
            receipt(3, 3, "full", true, 5000'00);
            payment(3, 1, 5000'00);
            receipt(4, 3, "return", true, 2000'00);
            payment(4, 1, 2000'00);
        }
        if (all || name == QLatin1String("cash in and out")) {
            movement("replenishment", 1000'00);
            movement("expense", 400'00);
            movement("expense", 999'00, 800);
        }
        if (all || name == QLatin1String("an open order")) {
            order(5, false);
            receipt(5, 5, "full", false, 1500'00);
        }
        if (all || name == QLatin1String("a paid order")) {
            order(6, true);
            receipt(6, 6, "full", true, 2500'00);
            payment(6, 2, 2500'00);
        }
        if (all || name == QLatin1String("a cancelled order")) {
            // Declined: closed unpaid, its receipt removed.
            order(7, false, {{"status", "closed"}, {"is_closed", 1}, {"is_delivery", 1}, {"number", 1001}});
            receipt(7, 7, "full", false, 1300'00, 900);
        }
    }

    static QString money(int kopecks)
    {
        return QStringLiteral("%1%2.%3Р")
            .arg(kopecks < 0 ? QStringLiteral("-") : QString())
            .arg(qAbs(kopecks) / 100)
            .arg(qAbs(kopecks) % 100, 2, 10, QLatin1Char('0'));
    }

    static int categoriesTotal(const StatsCategoryModel &model)
    {
        int sum = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            sum += model.index(row, 0).data(StatsCategoryModel::TotalMoneyRole).toInt();
        return sum;
    }

    // The right cell of the X report's row with the label.
    static QString reported(const QStringList &lines, const QString &label)
    {
        const QString head = QStringLiteral("| %1 | ").arg(label);
        for (const QString &line : lines) {
            if (line.startsWith(head))
                return line.mid(head.size()).chopped(2);
        }
        return QStringLiteral("<no row>");
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        m_ok = true;
        add("shift", {{"uuid", m_shift}, {"type", "general"}, {"number", 3}, {"created_at", 1000}});
        add("payment_type", {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}});
        add("payment_type", {{"id", 2}, {"type", "cashless"}, {"name", "Карта"}});
        QVERIFY(m_ok);
        m_env = std::make_unique<AppEnv>();
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_env.reset();
        m_db.reset();
    }

    void thePageShowsWhatTheXReportPrints_data()
    {
        QTest::addColumn<int>("revenue");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<int>("openOrders");
        QTest::addColumn<int>("deposits");
        QTest::addColumn<int>("withdrawals");
        QTest::newRow("a receipt paid twice") << 6000'00 << 1 << 0 << 0 << 0;
        QTest::newRow("paid twice, one returned") << 3000'00 << 2 << 0 << 0 << 0;
        QTest::newRow("a return") << 3000'00 << 2 << 0 << 0 << 0;
        QTest::newRow("cash in and out") << 0 << 0 << 0 << 1000'00 << 400'00;
        QTest::newRow("an open order") << 0 << 0 << 1 << 0 << 0;
        QTest::newRow("a paid order") << 2500'00 << 1 << 0 << 0 << 0;
        QTest::newRow("a cancelled order") << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("a day of all of them") << 8500'00 << 5 << 1 << 1000'00 << 400'00;
    }
    void thePageShowsWhatTheXReportPrints()
    {
        QFETCH(int, revenue);
        QFETCH(int, receipts);
        QFETCH(int, openOrders);
        QFETCH(int, deposits);
        QFETCH(int, withdrawals);
        build(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(m_ok);

        // The shift page's summary, its payments and its returns.
        ReceiptAmountViewModel amounts(m_env.get());
        ShiftTransactionStatsViewModel movements(m_env.get());
        QSignalSpy amountsIn(&amounts, &ReceiptAmountViewModel::changed);
        QSignalSpy movementsIn(&movements, &ShiftTransactionStatsViewModel::changed);
        amounts.filterByShift(m_shift);
        movements.filterByShift(m_shift);
        QTRY_COMPARE_WITH_TIMEOUT(amountsIn.count(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(movementsIn.count(), 1, 30000);
        StatsPaymentViewModel payments;
        StatsReturnViewModel returns;
        QVERIFY(finishedCleanly(payments.update(m_shift)));
        QVERIFY(finishedCleanly(returns.update(m_shift)));

        // The X report of the same shift.
        Printing::XReportDocument report(m_shift, m_env.get());
        QVERIFY(TestSupport::waitFor(report.init()));
        const QStringList lines = PrintedLines::of(report);

        // What the close waits for.
        QFuture<QList<QString>> waiting = ShiftLogic(m_shift).numberUnpaidOrders();
        QVERIFY(TestSupport::waitFor(waiting));

        QCOMPARE(amounts.replenishReceiptAmount(), revenue);
        QCOMPARE(reported(lines, QStringLiteral("ИТОГО ВЫРУЧКА")), money(revenue));
        QCOMPARE(categoriesTotal(payments) - categoriesTotal(returns), revenue);
        QCOMPARE(amounts.count(), receipts);
        QCOMPARE(reported(lines, QStringLiteral("Количество чеков")), QString::number(receipts));
        QCOMPARE(amounts.orderCount(), openOrders);
        QCOMPARE(waiting.result().size(), openOrders);
        QCOMPARE(movements.replenishAmount(), deposits);
        QCOMPARE(reported(lines, QStringLiteral("Внесений наличных")), money(deposits));
        QCOMPARE(movements.expenseAmount(), withdrawals);
        QCOMPARE(reported(lines, QStringLiteral("Выплат наличных")), money(withdrawals));
    }
};

QTEST_GUILESS_MAIN(TestShiftPageXReport)
#include "tst_shiftpagexreport.moc"
