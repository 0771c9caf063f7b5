#include "core/PoolWork.h"
#include "db/AsyncSQLQuery.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QObject>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>

// Work the GUI thread hands to the pool: its future ends only once the GUI
// thread is back in its loop (so the continuations attached at once are in
// place before the pool can finish it), or a moment later when it blocks;
// each continuation then runs once, on the pool, and failures still arrive.
// A promise another thread finishes holds the same way for its maker.
class TestPoolWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFutureEndsOnceTheGuiThreadIsBackInItsLoop()
    {
        QAtomicInt ran;
        QFuture<int> future = PoolWork::run(QThreadPool::globalInstance(), [&ran] {
            ran.storeRelease(1);
            return 7;
        });
        // Spins without the event loop until the work is done.
        QElapsedTimer sinceDone;
        while (!ran.loadAcquire())
            QThread::yieldCurrentThread();
        sinceDone.start();
        const bool finishedMeanwhile = future.isFinished();
        if (sinceDone.elapsed() < PoolWork::kAttachWaitMs)
            QVERIFY(!finishedMeanwhile);

        QAtomicInt continued;
        Qt::HANDLE continuedOn = nullptr;
        QFuture<int> next = future.then([&](int value) {
            continued.ref();
            continuedOn = QThread::currentThreadId();
            return value + 1;
        });
        QTRY_VERIFY_WITH_TIMEOUT(next.isFinished(), 30000);
        QCOMPARE(next.result(), 8);
        QCOMPARE(continued.loadRelaxed(), 1);
        QVERIFY(continuedOn != QThread::currentThreadId());
    }

    // A promise a device's thread makes and the pool finishes: it ends once
    // that thread is back in its own loop, past what it attached meanwhile.
    void aDeviceThreadsPromiseEndsOnceItIsBackInItsLoop()
    {
        QThread device;
        device.start();
        const auto stop = qScopeGuard([&device] {
            device.quit();
            device.wait();
        });
        QObject onDevice;
        onDevice.moveToThread(&device);
        QAtomicInt continued;
        QAtomicInt finishing;
        bool heldMeanwhile = true;
        QFuture<int> next;
        QMetaObject::invokeMethod(
            &onDevice,
            [&] {
                auto promise = std::make_shared<PoolWork::HeldPromise<int>>();
                promise->start();
                QFuture<int> answer = promise->future();
                QThreadPool::globalInstance()->start([promise, &finishing] {
                    promise->addResult(3);
                    finishing.storeRelease(1);
                    promise->finish();
                });
                // Stays out of its loop until the pool is finishing.
                while (!finishing.loadAcquire())
                    QThread::yieldCurrentThread();
                QElapsedTimer sinceFinishing;
                sinceFinishing.start();
                const bool finished = answer.isFinished();
                if (sinceFinishing.elapsed() < PoolWork::kAttachWaitMs)
                    heldMeanwhile = !finished;
                next = answer.then([&continued](int value) {
                    continued.ref();
                    return value * 2;
                });
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(heldMeanwhile);
        QTRY_VERIFY_WITH_TIMEOUT(next.isFinished(), 30000);
        QCOMPARE(next.result(), 6);
        QCOMPARE(continued.loadRelaxed(), 1);
    }

    // Blocked instead, the GUI thread gets the answer all the same. (The
    // result arrives a moment before the end: the wait is for the end.)
    void aBlockedGuiThreadGetsTheAnswer()
    {
        QFuture<int> future = PoolWork::run(QThreadPool::globalInstance(), [] { return 5; });
        future.waitForFinished();
        QVERIFY(future.isFinished());
        QCOMPARE(future.result(), 5);
    }

    void aFailureEndsTheFuture()
    {
        VoidFuture future = PoolWork::run(QThreadPool::globalInstance(), [] { throw AppException(); });
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000);
        QVERIFY_THROWS_EXCEPTION(AppException, future.waitForFinished());
    }

    // Many chains as the models build them, each attached as its work may be
    // finishing: every continuation and every hand-over runs exactly once.
    void chainsAttachedAtOnceRunOnce()
    {
        constexpr int kChains = 3000;
        QObject owner;
        QAtomicInt continued;
        int applied = 0;
        QList<VoidFuture> answers;
        for (int i = 0; i < kChains; ++i) {
            QFuture<int> read = AsyncSQLQuery::offGuiThread([i] { return i; }).then([&continued](int value) {
                continued.ref();
                return value;
            });
            answers << AsyncSQLQuery::applyOnGuiThread(&owner, read, [&applied](QObject *, int) { ++applied; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(applied, kChains, 30000);
        QCOMPARE(continued.loadRelaxed(), kChains);
        for (const VoidFuture &answer : std::as_const(answers)) {
            QVERIFY(answer.isFinished());
            QVERIFY(!answer.isCanceled());
        }
    }
};

QTEST_MAIN(TestPoolWork)
#include "tst_poolwork.moc"
