#include "flows/FlowLocks.h"

#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

// The keys flows hold for their run: one holder per key at a time, keys of
// different things independent, and nothing kept once nobody holds a key.
class TestFlowLocks : public QObject
{
    Q_OBJECT

    // Holders of each set of keys run side by side; answers the most that
    // were inside at once for the first key of each set.
    static int mostInside(const QList<QStringList> &holders)
    {
        std::atomic<int> inside{0};
        std::atomic<int> most{0};
        QThreadPool pool;
        pool.setMaxThreadCount(int(holders.size()));
        QList<QFuture<void>> runs;
        for (const QStringList &keys : holders) {
            runs << QtConcurrent::run(&pool, [&inside, &most, keys] {
                const FlowLocks::Hold held = FlowLocks::hold(keys);
                const int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                QThread::msleep(20);
                --inside;
            });
        }
        for (QFuture<void> &run : runs)
            run.waitForFinished();
        return most.load();
    }

private Q_SLOTS:
    // Holders of one key, however they list it, are never inside together.
    void oneHolderAtATime_data()
    {
        QTest::addColumn<QList<QStringList>>("holders");
        const QString order = FlowLocks::orderKey(QStringLiteral("a"));
        const QString keg = FlowLocks::kegKey(QStringLiteral("a"));
        QTest::newRow("one order") << QList<QStringList>{{order}, {order}, {order}};
        // Taken in rank order whatever order they are listed in, so crossed lists never deadlock.
        QTest::newRow("crossed lists") << QList<QStringList>{{order, keg}, {keg, order}, {order, keg, order}};
    }
    void oneHolderAtATime()
    {
        QFETCH(QList<QStringList>, holders);
        QCOMPARE(mostInside(holders), 1);
        QCOMPARE(FlowLocks::activeKeys(), 0);
    }

    // A key of another thing is free while one is held.
    void otherKeysStayFree_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("wanted");
        QTest::newRow("another order") << FlowLocks::orderKey(QStringLiteral("a"))
                                       << FlowLocks::orderKey(QStringLiteral("b"));
        QTest::newRow("the keg of the same uuid") << FlowLocks::orderKey(QStringLiteral("a"))
                                                  << FlowLocks::kegKey(QStringLiteral("a"));
    }
    void otherKeysStayFree()
    {
        QFETCH(QString, held);
        QFETCH(QString, wanted);
        QFuture<void> other;
        {
            const FlowLocks::Hold hold = FlowLocks::hold(held);
            other = QtConcurrent::run([wanted] { const FlowLocks::Hold second = FlowLocks::hold(wanted); });
            // Finishes while the first key is still held.
            QVERIFY(QTest::qWaitFor([&] { return other.isFinished(); }, 30000));
        }
        other.waitForFinished();
        QCOMPARE(FlowLocks::activeKeys(), 0);
    }

    void holdReleasesWithItsScope()
    {
        {
            const FlowLocks::Hold held =
                FlowLocks::hold({FlowLocks::menuKey(3), FlowLocks::shiftKey(QStringLiteral("s")),
                                 FlowLocks::menuKey(3)});
            QCOMPARE(held.keys(), (QStringList{FlowLocks::shiftKey(QStringLiteral("s")), FlowLocks::menuKey(3)}));
            QCOMPARE(FlowLocks::activeKeys(), 2);
        }
        QCOMPARE(FlowLocks::activeKeys(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFlowLocks)
#include "tst_flowlocks.moc"
