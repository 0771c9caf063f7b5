#include "queries/DiscountLogic.h"
#include "queries/DiscountStepLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace QueryFixtures;

namespace {

const qint64 t0 = 1700000000;

} // namespace

class TestDiscountLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    // Programme 7 steps at 10 000, 50 000 and 100 000 kopecks and one without
    // a threshold; programme 9 one step between them; programme 10 a live
    // step below a soft-deleted one.
    bool buildProgrammes()
    {
        bool ok = addDiscountRow(db(), {.id = 7, .percent = 250, .steps = true})
            && addDiscountRow(db(), {.id = 8, .type = "client_bonus", .percent = 1250, .active = false,
                                     .deletedAt = t0});
        const QList<DiscountStepRow> steps{
            {.id = 1, .discount = 7, .upAmount = 10000, .percent = 500},
            {.id = 2, .discount = 7, .upAmount = 50000, .percent = 1000},
            {.id = 3, .discount = 7, .upAmount = 100000, .percent = 1500},
            {.id = 4, .discount = 9, .upAmount = 40000, .percent = 9000},
            {.id = 5, .discount = 7, .percent = 9900},
            {.id = 6, .discount = 10, .upAmount = 1000, .percent = 100},
            {.id = 7, .discount = 10, .upAmount = 2000, .percent = 200, .deletedAt = t0},
        };
        for (const DiscountStepRow &row : steps)
            ok = ok && addDiscountStep(db(), row);
        return ok;
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void stepForAnAmount_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("discount");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("step");

        QTest::newRow("at a threshold: the one below") << 0 << 7 << 50000 << 1;
        QTest::newRow("a kopeck above a threshold") << 0 << 7 << 50001 << 2;
        QTest::newRow("at the lowest threshold: none") << 0 << 7 << 10000 << 0;
        QTest::newRow("far above every threshold") << 0 << 7 << 1000000 << 3;
        QTest::newRow("nothing spent") << 0 << 7 << 0 << 0;
        QTest::newRow("another programme's higher step is never answered") << 0 << 7 << 45000 << 1;
        QTest::newRow("a soft-deleted step takes part") << 0 << 10 << 5000 << 7;
        QTest::newRow("the key plays no part") << 3 << 7 << 50001 << 2;
        QTest::newRow("a programme without steps") << 0 << 99 << 50000 << 0;
    }

    void stepForAnAmount()
    {
        QFETCH(int, key);
        QFETCH(int, discount);
        QFETCH(int, amount);
        QFETCH(int, step);
        QVERIFY(buildProgrammes());

        const DiscountStep answered = answer(DiscountStepLogic(key).discountStepByAmount(discount, amount));
        QCOMPARE(answered.id, step);
        QCOMPARE(answered.isValid(), step != 0);
        if (step)
            QCOMPARE(answered.discount_id, discount);
    }

    void discountAndStepRows()
    {
        QVERIFY(buildProgrammes());

        const Discount programme = answer(DiscountLogic(7).discount());
        QCOMPARE(programme.type, QStringLiteral("client_simple"));
        QCOMPARE(programme.percent, 250);
        QVERIFY(programme.is_steps);
        QVERIFY(programme.is_active);
        QCOMPARE(programme.for_, QStringLiteral("order"));
        QCOMPARE(programme.name, QStringLiteral("Скидка 7"));

        // Inactive and soft-deleted programmes come whole.
        const Discount bonus = answer(DiscountLogic(8).discount());
        QVERIFY(bonus.isValid());
        QCOMPARE(bonus.type, QStringLiteral("client_bonus"));
        QCOMPARE(bonus.percent, 1250);
        QVERIFY(!bonus.is_active);
        QCOMPARE(bonus.deleted_at, t0);

        // A client without a programme names 0.
        const Discount none = answer(DiscountLogic(0).discount());
        QVERIFY(!none.isValid());
        QVERIFY(none.type.isEmpty());

        const DiscountStep step = answer(DiscountStepLogic(2).discountStep());
        QCOMPARE(step.discount_id, 7);
        QCOMPARE(step.up_amount, 50000);
        QCOMPARE(step.percent, 1000);
        QCOMPARE(step.updated_at, 2);
        QVERIFY(!answer(DiscountStepLogic(0).discountStep()).isValid());
        QVERIFY(!answer(DiscountStepLogic(42).discountStep()).isValid());
    }

    void answeredAtOnceOnAPoolThread()
    {
        QVERIFY(buildProgrammes());
        const auto onPool = QtConcurrent::run([] {
            const auto programme = DiscountLogic(7).discount();
            const auto step = DiscountStepLogic(0).discountStepByAmount(7, 50001);
            return programme.isFinished() && step.isFinished() && programme.result().id == 7
                && step.result().id == 2;
        });
        QVERIFY(answer(onPool));
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE discount_step")));
        QVERIFY(failsWithDBException(DiscountStepLogic(0).discountStepByAmount(7, 50001)));
        QVERIFY(failsWithDBException(DiscountStepLogic(1).discountStep()));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE discount")));
        QVERIFY(failsWithDBException(DiscountLogic(7).discount()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDiscountLogic)
#include "tst_discountlogic.moc"
