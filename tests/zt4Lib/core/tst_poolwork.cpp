#include "core/PoolWork.h"
#include "db/AsyncSQLQuery.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QObject>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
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
        // Finished work waits far longer than this thread stays out of its loop: finished meanwhile,
        // it was not held.
        PoolWork::attachWaitMs = 30000;
        const auto restore = qScopeGuard([] { PoolWork::attachWaitMs = PoolWork::kAttachWaitMs; });
        QAtomicInt ran;
        QFuture<int> future = PoolWork::run(QThreadPool::globalInstance(), [&ran] {
            ran.storeRelease(1);
            return 7;
        });
        // Spins without the event loop until the work is done.
        while (!ran.loadAcquire())
            QThread::yieldCurrentThread();
        QVERIFY(!future.isFinished());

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
        PoolWork::attachWaitMs = 30000;
        const auto restore = qScopeGuard([] { PoolWork::attachWaitMs = PoolWork::kAttachWaitMs; });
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
                heldMeanwhile = !answer.isFinished();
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

    // Qt's own drawing splits a large fill over the global pool and waits for the parts on the
    // GUI thread: with that pool full of finished work waiting for the GUI thread's loop, the
    // fill still runs while they wait, instead of once their waits have run out.
    void aFillDrawnWhileThePoolsWorkWaitsIsNotHeld()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        pool->waitForDone();
        const int size = pool->maxThreadCount();
        // Waits far longer than any fill: one that ran out shows the fill was held, on any machine.
        PoolWork::attachWaitMs = 30000;
        const auto restore = qScopeGuard([pool, size] {
            pool->setMaxThreadCount(size);
            PoolWork::attachWaitMs = PoolWork::kAttachWaitMs;
        });
        pool->setMaxThreadCount(2);
        QAtomicInt done;
        QList<QFuture<void>> held;
        for (int i = 0; i < 2; ++i)
            held << PoolWork::run(pool, [&done] { done.ref(); });
        // Out of the loop until both have done their work and wait.
        while (done.loadAcquire() < 2)
            QThread::yieldCurrentThread();
        QElapsedTimer sinceDone;
        sinceDone.start();

        QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.fillRect(canvas.rect(), QColor(20, 60, 120, 128));
        }
        const bool waitsOver = std::any_of(held.cbegin(), held.cend(), [](const QFuture<void> &f) { return f.isFinished(); });
        QVERIFY2(!waitsOver, qPrintable(QStringLiteral("the fill took %1 ms").arg(sinceDone.elapsed())));
        QCOMPARE(canvas.pixelColor(640, 400), canvas.pixelColor(5, 5));
        for (const QFuture<void> &future : held)
            QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000);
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

    // The finisher's late run of the stored continuation, as when another
    // thread finishes a future just as this one attaches: Qt 6.4 runs a step
    // attached then twice (once at the attach, once from the finisher); one
    // attached through attach() runs once.
    void anAttachedStepRunsOnceWhenTheFinisherComesLate()
    {
        QFutureInterface<int> source;
        source.reportStarted();
        source.reportResult(4);
        source.reportFinished();
        int runs = 0;
        int seen = 0;
        PoolWork::attach(source.future(), [&](const QFuture<int> &ended) {
            ++runs;
            seen = ended.result();
        });
        QCOMPARE(runs, 1);
        source.reportFinished(); // runs the stored continuation again, as the finisher would
        QCOMPARE(runs, 1);
        QCOMPARE(seen, 4);
    }

    // unwrap() over an inner future whose finisher comes late: it ends once,
    // with the inner's result, its failure or its cancellation.
    void unwrapEndsOnceAsTheInnerEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("result") << QStringLiteral("result");
        QTest::newRow("failure") << QStringLiteral("failure");
        QTest::newRow("cancellation") << QStringLiteral("cancellation");
    }

    void unwrapEndsOnceAsTheInnerEnds()
    {
        QFETCH(QString, end);
        QFutureInterface<int> inner;
        inner.reportStarted();
        if (end == QLatin1String("result"))
            inner.reportResult(9);
        else if (end == QLatin1String("failure"))
            inner.reportException(std::make_exception_ptr(AppException()));
        else
            inner.reportCanceled();
        inner.reportFinished();
        QFuture<int> unwrapped = PoolWork::unwrap(QtFuture::makeReadyFuture(inner.future()));
        int runs = 0;
        PoolWork::attach(unwrapped, [&runs](const QFuture<int> &) { ++runs; });
        inner.reportFinished(); // the late run from the inner's finisher
        QVERIFY(unwrapped.isFinished());
        QCOMPARE(runs, 1);
        if (end == QLatin1String("result")) {
            QCOMPARE(unwrapped.result(), 9);
        } else if (end == QLatin1String("failure")) {
            QVERIFY_THROWS_EXCEPTION(AppException, unwrapped.waitForFinished());
        } else {
            QVERIFY(unwrapped.isCanceled());
            QCOMPARE(unwrapped.resultCount(), 0);
        }
    }

    // An outer future that failed passes its failure on, as QFuture::unwrap() does.
    void unwrapPassesTheOutersFailureOn()
    {
        QFuture<int> unwrapped =
            PoolWork::unwrap(QtFuture::makeExceptionalFuture<QFuture<int>>(std::make_exception_ptr(AppException())));
        QVERIFY(unwrapped.isFinished());
        QVERIFY_THROWS_EXCEPTION(AppException, unwrapped.waitForFinished());
    }

    // over(): what build attaches is in place before the stand-in can end,
    // even when the source has ended already; the chain then ends as Qt's would.
    void overBuildsTheChainBeforeTheStandInEnds()
    {
        bool endedWhileBuilding = true;
        int continued = 0;
        QFuture<int> chain = PoolWork::over(QtFuture::makeReadyFuture(20), [&](QFuture<int> standIn) {
            endedWhileBuilding = standIn.isFinished();
            return standIn.then([&continued](int value) {
                ++continued;
                return value + 1;
            });
        });
        QVERIFY(!endedWhileBuilding);
        QVERIFY(chain.isFinished());
        QCOMPARE(chain.result(), 21);
        QCOMPARE(continued, 1);
    }

    // chain(): its step runs once on the source's end, however late the
    // source's finisher comes, and the answer ends as the step's future does.
    void chainRunsItsStepOnceAndEndsAsItsFuture_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("result") << QStringLiteral("result");
        QTest::newRow("step's failure") << QStringLiteral("step's failure");
        QTest::newRow("source's failure") << QStringLiteral("source's failure");
    }

    void chainRunsItsStepOnceAndEndsAsItsFuture()
    {
        QFETCH(QString, end);
        QFutureInterface<int> source;
        source.reportStarted();
        if (end == QLatin1String("source's failure"))
            source.reportException(std::make_exception_ptr(AppException()));
        else
            source.reportResult(3);
        source.reportFinished();
        int runs = 0;
        QFuture<int> chained = PoolWork::chain(source.future(), [&runs, end](int value) {
            ++runs;
            if (end == QLatin1String("step's failure"))
                return QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(AppException()));
            return QtFuture::makeReadyFuture(value * 5);
        });
        source.reportFinished(); // the late run from the source's finisher
        QVERIFY(chained.isFinished());
        if (end == QLatin1String("result")) {
            QCOMPARE(runs, 1);
            QCOMPARE(chained.result(), 15);
        } else {
            QCOMPARE(runs, end == QLatin1String("step's failure") ? 1 : 0);
            QVERIFY_THROWS_EXCEPTION(AppException, chained.waitForFinished());
        }
    }

    // whenAll(): the join ends once every future has, those ended before it
    // was made too, and holds each one's own end; a finisher that comes late
    // ends nothing twice.
    void whenAllJoinsEachFutureOnce()
    {
        QFutureInterface<int> early;
        early.reportStarted();
        early.reportResult(1);
        early.reportFinished();
        QFutureInterface<int> failed;
        failed.reportStarted();
        failed.reportException(std::make_exception_ptr(AppException()));
        failed.reportFinished();
        QFutureInterface<int> late;
        late.reportStarted();
        QFuture<QList<QFuture<int>>> joined =
            PoolWork::whenAll(QList<QFuture<int>>{early.future(), failed.future(), late.future()});
        int joins = 0;
        PoolWork::attach(joined, [&joins](const QFuture<QList<QFuture<int>>> &) { ++joins; });
        QVERIFY(!joined.isFinished());
        late.reportResult(3);
        late.reportFinished();
        early.reportFinished(); // the late run from a finisher
        QVERIFY(joined.isFinished());
        QCOMPARE(joins, 1);
        QList<QFuture<int>> ends = joined.result();
        QCOMPARE(ends.size(), 3);
        QCOMPARE(ends.at(0).result(), 1);
        QVERIFY_THROWS_EXCEPTION(AppException, ends[1].waitForFinished());
        QCOMPARE(ends.at(2).result(), 3);
    }

    // A join of nothing is one empty list at once, not a future of no results.
    void whenAllOfNothingIsOneEmptyList()
    {
        QFuture<QList<QFuture<int>>> joined = PoolWork::whenAll(QList<QFuture<int>>());
        QVERIFY(joined.isFinished());
        QCOMPARE(joined.resultCount(), 1);
        QVERIFY(joined.result().isEmpty());
    }

    // Chains built on bare pool threads over work other pool threads finish
    // at the same moment: each ends once, with its value.
    void chainsBuiltOnPoolThreadsEndOnce()
    {
        constexpr int kChains = 2000;
        QThreadPool *pool = QThreadPool::globalInstance();
        QAtomicInt continued;
        QList<QFuture<QFuture<int>>> built;
        for (int i = 0; i < kChains; ++i) {
            built << QtConcurrent::run(pool, [pool, i, &continued] {
                QFuture<QFuture<int>> work = QtConcurrent::run(pool, [pool, i] {
                    return QtConcurrent::run(pool, [i] { return i; });
                });
                return PoolWork::over(work, [&continued](QFuture<QFuture<int>> ran) {
                    return PoolWork::unwrap(ran).then([&continued](int value) {
                        continued.ref();
                        return value * 2;
                    });
                });
            });
        }
        QList<QFuture<int>> answers;
        for (const QFuture<QFuture<int>> &made : std::as_const(built))
            answers << PoolWork::unwrap(made);
        for (int i = 0; i < kChains; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(answers.at(i).isFinished(), 30000);
            QCOMPARE(answers.at(i).result(), i * 2);
        }
        QCOMPARE(continued.loadRelaxed(), kChains);
    }
};

QTEST_MAIN(TestPoolWork)
#include "tst_poolwork.moc"
