#include "flows/PaymentCommand/BonusExpenseCommand.h"
#include "flows/PaymentCommand/BonusReplenishmentCommand.h"
#include "support/PaymentCommandTestCase.h"

#include <QTest>

namespace {

QString receiptOf(int n)
{
    return TestSupport::fixtureUuid('r', n);
}

QString lineOf(int n)
{
    return TestSupport::fixtureUuid('i', n);
}

constexpr int kProgramme = 3;

} // namespace

// Bonuses spent on a sale and bonuses earned by it, on a real database: the
// spread over the lines, the client's balance and spend, and what down()
// gives back.
class TestBonusCommands : public QObject, public PaymentCommandTestCase
{
    Q_OBJECT

    int balance() const { return scalar("SELECT bonus_balance FROM client WHERE uuid = ?", {kClient}).toInt(); }
    int spent() const { return scalar("SELECT total_spent FROM client WHERE uuid = ?", {kClient}).toInt(); }
    int lineValue(int n, const QString &name) const { return column("receipt_item", name, lineOf(n)).toInt(); }

    // One unpaid receipt with a line per total.
    bool sale(const QList<int> &totals, int receipt = 1)
    {
        if (!addReceipt(receiptOf(receipt)))
            return false;
        for (qsizetype n = 0; n < totals.size(); ++n) {
            if (!addItem(lineOf(receipt * 10 + int(n)), receiptOf(receipt), totals.at(n), 2))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void cleanup() { drop(); }

    // The spend is spread in proportion to the line totals, the last line
    // taking what rounding leaves; down() puts lines and balance back.
    void expenseSpreadsAndGivesBack_data()
    {
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<int>("balanceBefore");
        QTest::addColumn<int>("bonusCount");
        QTest::addColumn<QList<int>>("totals");
        QTest::addColumn<QList<int>>("shares");
        QTest::addColumn<QStringList>("answer");

        const QStringList ok;
        QTest::newRow("no client") << false << 0 << 300 << QList<int>{5000} << QList<int>{0} << ok;
        QTest::newRow("nothing spent") << true << 1000 << 0 << QList<int>{5000} << QList<int>{0} << ok;
        QTest::newRow("one line takes all") << true << 1000 << 300 << QList<int>{5000} << QList<int>{300} << ok;
        QTest::newRow("last line takes the remainder")
            << true << 2000 << 1000 << QList<int>{10000, 20000, 30000} << QList<int>{167, 333, 500} << ok;
        QTest::newRow("the whole balance") << true << 1000 << 1000 << QList<int>{600, 400} << QList<int>{600, 400} << ok;
        QTest::newRow("above the balance")
            << true << 500 << 600 << QList<int>{5000} << QList<int>{0}
            << QStringList{"Недостаточно бонусов", "На счёте клиента 500, к списанию 600"};
    }

    void expenseSpreadsAndGivesBack()
    {
        QFETCH(bool, withClient);
        QFETCH(int, balanceBefore);
        QFETCH(int, bonusCount);
        QFETCH(QList<int>, totals);
        QFETCH(QList<int>, shares);
        QFETCH(QStringList, answer);
        QVERIFY(setUpOrder(withClient ? kClient : QString()));
        QVERIFY(addDiscount(kProgramme, "client_bonus", 500));
        QVERIFY(addClient(kClient, balanceBefore, kProgramme));
        QVERIFY(sale(totals));

        auto expense = command<BonusExpenseCommand>({{"bonusCount", bonusCount}, {"receiptUuid", ""}});
        QCOMPARE(expense->getName(), QStringLiteral("bonusExpenseCommand"));
        QCOMPARE(answered(expense->up()), answer);
        int spentNow = 0;
        for (qsizetype n = 0; n < totals.size(); ++n) {
            const int share = shares.at(n);
            spentNow += share;
            QCOMPARE(lineValue(10 + int(n), "expense_bonus"), share);
            QCOMPARE(lineValue(10 + int(n), "total"), totals.at(n) - share);
            QCOMPARE(lineValue(10 + int(n), "price"), totals.at(n) / 2 - (share + 1) / 2);
        }
        QCOMPARE(balance(), balanceBefore - spentNow);

        QCOMPARE(answered(expense->down()), QStringList());
        QCOMPARE(balance(), balanceBefore);
        for (qsizetype n = 0; n < totals.size(); ++n) {
            QCOMPARE(lineValue(10 + int(n), "expense_bonus"), 0);
            QCOMPARE(lineValue(10 + int(n), "total"), totals.at(n));
            QCOMPARE(lineValue(10 + int(n), "price"), totals.at(n) / 2);
        }
    }

    // Only the receipt being paid carries the spend: a second receipt of the
    // order, paid or not, keeps its lines.
    void expenseStaysOnThePaidReceipt()
    {
        QVERIFY(setUpOrder(kClient));
        QVERIFY(addDiscount(kProgramme, "client_bonus", 500));
        QVERIFY(addClient(kClient, 5000, kProgramme));
        QVERIFY(sale({4000}, 1));
        QVERIFY(sale({6000}, 2));

        auto expense = command<BonusExpenseCommand>({{"bonusCount", 400}, {"receiptUuid", receiptOf(2)}});
        QCOMPARE(answered(expense->up()), QStringList());
        QCOMPARE(lineValue(10, "expense_bonus"), 0);
        QCOMPARE(lineValue(20, "expense_bonus"), 400);
        QCOMPARE(balance(), 4600);
    }

    // Earned on the paid lines under a "client_bonus" programme (5 % here),
    // spend counted under any active programme; down() takes both back.
    void replenishmentAccruesAndWithdraws_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("bonusCount");
        QTest::addColumn<bool>("whenBonusPayment");
        QTest::addColumn<QList<int>>("earned");
        QTest::addColumn<int>("spendAdded");

        QTest::newRow("bonus programme") << "client_bonus" << true << 0 << false << QList<int>{500, 1000} << 30000;
        QTest::newRow("simple programme counts spend only")
            << "client_simple" << true << 0 << false << QList<int>{0, 0} << 30000;
        QTest::newRow("inactive programme") << "client_bonus" << false << 0 << false << QList<int>{0, 0} << 0;
        QTest::newRow("paid with bonuses, point says no")
            << "client_bonus" << true << 300 << false << QList<int>{0, 0} << 0;
        QTest::newRow("paid with bonuses, point allows")
            << "client_bonus" << true << 300 << true << QList<int>{500, 1000} << 30000;
    }

    void replenishmentAccruesAndWithdraws()
    {
        QFETCH(QString, type);
        QFETCH(bool, active);
        QFETCH(int, bonusCount);
        QFETCH(bool, whenBonusPayment);
        QFETCH(QList<int>, earned);
        QFETCH(int, spendAdded);
        QVERIFY(setUpOrder(kClient));
        PointConfig point = env().pointConfig.value();
        point.enable_bonus_replenishment_when_bonus_payment = whenBonusPayment;
        env().pointConfig.set(point);
        QVERIFY(addDiscount(kProgramme, type, 500, active));
        QVERIFY(addClient(kClient, 700, kProgramme, 1000));
        QVERIFY(sale({10000, 20000}));

        auto replenishment = command<BonusReplenishmentCommand>({{"bonusCount", bonusCount}, {"receiptUuid", receiptOf(1)}});
        QCOMPARE(replenishment->getName(), QStringLiteral("bonusReplenishmentCommand"));
        QCOMPARE(answered(replenishment->up()), QStringList());
        QCOMPARE(lineValue(10, "replenishment_bonus"), earned.at(0));
        QCOMPARE(lineValue(11, "replenishment_bonus"), earned.at(1));
        QCOMPARE(balance(), 700 + earned.at(0) + earned.at(1));
        QCOMPARE(spent(), 1000 + spendAdded);

        QCOMPARE(answered(replenishment->down()), QStringList());
        QCOMPARE(lineValue(10, "replenishment_bonus"), 0);
        QCOMPARE(lineValue(11, "replenishment_bonus"), 0);
        QCOMPARE(balance(), 700);
        QCOMPARE(spent(), 1000);
    }

    // A stepped programme takes the step strictly below the spend so far.
    void replenishmentTakesTheStepBelowTheSpend()
    {
        QVERIFY(setUpOrder(kClient));
        QVERIFY(addDiscount(kProgramme, "client_bonus", 100, true, true));
        for (const auto &[id, percent, upAmount] : {std::tuple{1, 300, 0}, std::tuple{2, 1000, 10000}, std::tuple{3, 2000, 50000}})
            QVERIFY(insert("discount_step", {{"id", id}, {"discount_id", kProgramme}, {"percent", percent}, {"up_amount", upAmount}}));
        QVERIFY(addClient(kClient, 0, kProgramme, 10000));
        QVERIFY(sale({10000}));

        auto replenishment = command<BonusReplenishmentCommand>({{"receiptUuid", receiptOf(1)}});
        QCOMPARE(answered(replenishment->up()), QStringList());
        QCOMPARE(lineValue(10, "replenishment_bonus"), 300);
        QCOMPARE(balance(), 300);
        QCOMPARE(spent(), 20000);
    }

    // Spent and then earned on one sale, undone in reverse: the client ends
    // exactly where it started.
    void spendThenEarnUndoneInReverse()
    {
        QVERIFY(setUpOrder(kClient));
        PointConfig point = env().pointConfig.value();
        point.enable_bonus_replenishment_when_bonus_payment = true;
        env().pointConfig.set(point);
        QVERIFY(addDiscount(kProgramme, "client_bonus", 1000));
        QVERIFY(addClient(kClient, 1000, kProgramme, 0));
        QVERIFY(sale({6000, 4000}));
        const QJsonObject args{{"bonusCount", 1000}, {"receiptUuid", ""}};

        auto expense = command<BonusExpenseCommand>(args);
        auto replenishment = command<BonusReplenishmentCommand>(args);
        QCOMPARE(answered(expense->up()), QStringList());
        QCOMPARE(answered(replenishment->up()), QStringList());
        // Earned on what is left to pay: 10 % of 9000.
        QCOMPARE(balance(), 1000 - 1000 + 900);
        QCOMPARE(spent(), 9000);

        QCOMPARE(answered(replenishment->down()), QStringList());
        QCOMPARE(answered(expense->down()), QStringList());
        QCOMPARE(balance(), 1000);
        QCOMPARE(spent(), 0);
        QCOMPARE(lineValue(10, "total"), 6000);
        QCOMPARE(lineValue(11, "total"), 4000);
        QCOMPARE(lineValue(10, "replenishment_bonus"), 0);
    }
};

QTEST_MAIN(TestBonusCommands)
#include "tst_bonuscommands.moc"
