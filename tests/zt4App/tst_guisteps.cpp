#include "GuiSteps.h"

#include "core/exceptions/TextException.h"

#include <QObject>
#include <QPromise>
#include <QTest>

#include <memory>

// A step of a page's or an action's chain: it runs on the GUI thread while its owner lives, and
// an owner gone while the step before still runs (the window closed during a read) drops it.
class TestGuiSteps : public QObject
{
    Q_OBJECT

    // The step before, ended by the test when it likes, from a pool thread as a read ends.
    struct Before
    {
        QPromise<void> promise;
        VoidFuture future() { return promise.future(); }
        void end()
        {
            QThread *ending = QThread::create([this] { promise.finish(); });
            ending->start();
            ending->wait();
            delete ending;
        }
    };

private Q_SLOTS:
    void runsWhileTheOwnerLives_data()
    {
        QTest::addColumn<bool>("answersAFuture");
        QTest::newRow("a step answering a future") << true;
        QTest::newRow("a step answering nothing") << false;
    }

    void runsWhileTheOwnerLives()
    {
        QFETCH(bool, answersAFuture);
        auto owner = std::make_unique<QObject>();
        Before before;
        before.promise.start();
        QThread *ranOn = nullptr;
        VoidFuture done;
        if (answersAFuture) {
            done = GuiSteps::afterOnGuiThread(QPointer<QObject>(owner.get()), before.future(), [&](QObject *) {
                ranOn = QThread::currentThread();
                return QtFuture::makeReadyFuture();
            });
        } else {
            done = GuiSteps::afterOnGuiThread(QPointer<QObject>(owner.get()), before.future(),
                                              [&](QObject *) { ranOn = QThread::currentThread(); });
        }
        before.end();
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 30000);
        QVERIFY(!done.isCanceled());
        QCOMPARE(ranOn, QThread::currentThread());
    }

    // With the owner as the continuation's context, Qt asserts here.
    void anOwnerGoneDropsTheStep()
    {
        auto owner = std::make_unique<QObject>();
        Before before;
        before.promise.start();
        bool ran = false;
        VoidFuture done = GuiSteps::afterOnGuiThread(QPointer<QObject>(owner.get()), before.future(),
                                                     [&](QObject *) { ran = true; });
        owner.reset();
        before.end();
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 30000);
        QVERIFY(done.isCanceled());
        QVERIFY(!ran);
    }

    void aFailureBeforePassesOn()
    {
        auto owner = std::make_unique<QObject>();
        Before before;
        before.promise.start();
        before.promise.setException(TextException(QStringLiteral("Ошибка"), QString()));
        bool ran = false;
        VoidFuture done = GuiSteps::afterOnGuiThread(QPointer<QObject>(owner.get()), before.future(),
                                                     [&](QObject *) { ran = true; });
        before.end();
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 30000);
        QVERIFY(!ran);
        QVERIFY_THROWS_EXCEPTION(TextException, done.waitForFinished());
    }
};

QTEST_MAIN(TestGuiSteps)
#include "tst_guisteps.moc"
