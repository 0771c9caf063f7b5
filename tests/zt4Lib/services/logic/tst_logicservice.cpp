#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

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

    // Flows build their query objects on the pool. After each change of the
    // general shift on the GUI thread, every pool caller is bound to the new
    // shift; an object built earlier keeps the shift it was built in, so a flow
    // that began in one shift finishes in it.
    void poolCallersFollowTheGeneralShift()
    {
        AppEnv env;
        const LogicService logic(&env);
        const ShiftLogic beforeAnyShift = logic.shift(QString());
        QList<ShiftLogic> built;
        for (int n = 1; n <= 20; ++n) {
            const QString uuid = QStringLiteral("g-%1").arg(n);
            env.generalShift.set(openShift(uuid));
            QList<QFuture<QString>> asked;
            for (int caller = 0; caller < 8; ++caller)
                asked << QtConcurrent::run([&logic] { return logic.shift(QString()).shiftUuid(); });
            for (QFuture<QString> &answer : asked)
                QCOMPARE(answer.result(), uuid);
            built << logic.shift(QString());
        }
        env.generalShift.set(Shift());

        QCOMPARE(beforeAnyShift.shiftUuid(), QString());
        for (int n = 1; n <= built.size(); ++n)
            QCOMPARE(built.at(n - 1).shiftUuid(), QStringLiteral("g-%1").arg(n));
        QCOMPARE(logic.shift(QString()).shiftUuid(), QString());
    }
};

QTEST_GUILESS_MAIN(TestLogicService)
#include "tst_logicservice.moc"
