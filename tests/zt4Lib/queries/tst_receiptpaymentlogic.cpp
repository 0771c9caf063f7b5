#include "queries/ReceiptPaymentLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>


using namespace QueryFixtures;

class TestReceiptPaymentLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    bool buildPayments()
    {
        return addPayment(db(), {.uuid = "p1", .receipt = "r1", .amount = 100})
            && addPayment(db(), {.uuid = "p2", .receipt = "r1", .amount = 50})
            && addPayment(db(), {.uuid = "p3-deleted", .receipt = "r1", .amount = 150, .deletedAt = 1700000009})
            && addPayment(db(), {.uuid = "p4", .receipt = "r2", .amount = 70});
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void paymentsOfAReceipt_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QStringList>("payments");

        QTest::newRow("live payments only") << "r1" << QStringList{"p1", "p2"};
        QTest::newRow("another receipt") << "r2" << QStringList{"p4"};
        QTest::newRow("receipt without payments") << "r3" << QStringList{};
    }

    void paymentsOfAReceipt()
    {
        QFETCH(QString, receipt);
        QFETCH(QStringList, payments);
        QVERIFY(buildPayments());

        // The return-payment flow asks with an empty key; the key plays no part.
        for (const QString &key : {QString(), QStringLiteral("p4")})
            QCOMPARE(sortedUuids(answer(ReceiptPaymentLogic(key).byReceipt(receipt))), payments);
    }

    void onePaymentAndAllLivePayments()
    {
        QVERIFY(buildPayments());

        const ReceiptPayment deleted = answer(ReceiptPaymentLogic(QStringLiteral("p3-deleted")).receiptPayment());
        QCOMPARE(deleted.amount, 150);
        QCOMPARE(deleted.deleted_at, 1700000009);
        QVERIFY(!answer(ReceiptPaymentLogic(QStringLiteral("p-none")).receiptPayment()).isValid());

        for (const QString &key : {QString(), QStringLiteral("p1")})
            QCOMPARE(sortedUuids(answer(ReceiptPaymentLogic(key).receiptPayments())), (QStringList{"p1", "p2", "p4"}));
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE receipt_payment")));
        const ReceiptPaymentLogic logic(QStringLiteral("p1"));

        QVERIFY(failsWithDBException(logic.receiptPayment()));
        QVERIFY(failsWithDBException(logic.byReceipt(QStringLiteral("r1"))));
        QVERIFY(failsWithDBException(logic.receiptPayments()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReceiptPaymentLogic)
#include "tst_receiptpaymentlogic.moc"
