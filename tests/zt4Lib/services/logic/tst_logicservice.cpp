#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QTest>
#include <QtConcurrent>

class TestLogicService : public QObject
{
    Q_OBJECT

    static Shift openShift(const QString &uuid)
    {
        Shift shift;
        shift.set_uuid(uuid);
        shift.set_type(Shift::GENERAL_TYPE);
        shift.set_created_at(1700000000);
        shift.set_updated_at(1700000000);
        return shift;
    }

private Q_SLOTS:
    void emptyShiftKeyMeansTheGeneralShift()
    {
        AppEnv env;
        LogicService logic(&env);

        QCOMPARE(logic.shift(QString()).shiftUuid(), QString());

        env.generalShift.set(openShift(QStringLiteral("g-1")));
        QCOMPARE(logic.shift(QString()).shiftUuid(), QStringLiteral("g-1"));
        QCOMPARE(logic.shift(QStringLiteral("p-9")).shiftUuid(), QStringLiteral("p-9"));
        // A personal shift is never replaced by the current one.
        QCOMPARE(logic.personalShift(QString()).shiftUuid(), QString());

        // Flows ask from the pool.
        const QString fromPool = QtConcurrent::run([&logic] { return logic.shift(QString()).shiftUuid(); }).result();
        QCOMPARE(fromPool, QStringLiteral("g-1"));

        env.generalShift.set(Shift());
        QCOMPARE(logic.shift(QString()).shiftUuid(), QString());
    }

    void everyObjectHoldsTheKeyItWasAskedFor()
    {
        AppEnv env;
        const LogicService logic(&env);
        const QString key = QStringLiteral("0f0e-'ключ'");

        QCOMPARE(logic.order(key).orderUuid(), key);
        QCOMPARE(logic.receipt(key).receiptUuid(), key);
        QCOMPARE(logic.receiptItem(key).itemUuid(), key);
        QCOMPARE(logic.keg(key).kegUuid(), key);
        QCOMPARE(logic.receiptPayment(key).paymentUuid(), key);
        QCOMPARE(logic.orderStatus(key).statusName(), key);
        QCOMPARE(logic.recipeChange(key).modifierUuid(), key);
        QCOMPARE(logic.client(key).clientUuid(), key);
        QCOMPARE(logic.tap(key).tapId(), key);
        QCOMPARE(logic.docsInBox(key).receiptUuid(), key);
        QCOMPARE(logic.menu(11).menuId(), 11);
        QCOMPARE(logic.nomenclature(12).id(), 12);
        QCOMPARE(logic.recipe(13).id(), 13);
        QCOMPARE(logic.paymentType(14).id(), 14);
        QCOMPARE(logic.department(15).id(), 15);
        QCOMPARE(logic.recipeChangeTo(16).id(), 16);
        QCOMPARE(logic.discount(17).id(), 17);
        QCOMPARE(logic.discountStep(18).id(), 18);
    }
};

QTEST_GUILESS_MAIN(TestLogicService)
#include "tst_logicservice.moc"
