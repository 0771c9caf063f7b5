#include "flows/CanFlow.h"

#include <QJSEngine>
#include <QTest>

class TestCanFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("answer");
        QTest::newRow("granted") << "xax" << 1 << 0;
        QTest::newRow("pin") << "xix" << 1 << 2;
        QTest::newRow("x") << "axa" << 1 << 1;
        QTest::newRow("zero") << "a0a" << 1 << 1;
        QTest::newRow("space") << "a a" << 1 << 1;
        QTest::newRow("beyond the string") << "aa" << 5 << 1;
    }
    void check()
    {
        QFETCH(QString, access);
        QFETCH(int, index);
        QFETCH(int, answer);
        CanFlow flow(QStringLiteral("right"), index, QJSValue());
        QCOMPARE(flow.check(access), answer);
    }

    void grantCallsCallbackWithNull()
    {
        QJSEngine js;
        js.globalObject().setProperty("seen", QJSValue(QStringLiteral("none")));
        QJSValue cb = js.evaluate(QStringLiteral("(function(v) { seen = (v === null) ? 'null' : typeof v; })"));
        CanFlow flow(QStringLiteral("right"), 0, cb);
        flow.grant();
        QCOMPARE(js.globalObject().property("seen").toString(), QStringLiteral("null"));
    }

    void promiseFinishesOrCancels()
    {
        auto *granted = new QPromise<void>();
        QFuture<void> gf = granted->future();
        {
            CanFlow flow(QStringLiteral("right"), 0, granted);
            flow.grant();
        }
        QVERIFY(gf.isFinished());
        QVERIFY(!gf.isCanceled());

        auto *pending = new QPromise<void>();
        QFuture<void> pf = pending->future();
        delete new CanFlow(QStringLiteral("right"), 0, pending);
        QVERIFY(pf.isFinished());
        QVERIFY(pf.isCanceled());
    }
};

QTEST_GUILESS_MAIN(TestCanFlow)
#include "tst_canflow.moc"
