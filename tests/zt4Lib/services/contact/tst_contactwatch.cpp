#include "services/contact/ContactWatch.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

// The silence that puts a terminal out of touch: counted from the start until
// something is heard, bounded by the exchange's period and half of it again,
// ended by a word heard on any thread.
class TestContactWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silenceFromTheStartEndsInAWord()
    {
        ContactWatch watch;
        watch.setPeriod(200);
        QCOMPARE(watch.boundMs(), 300);
        QSignalSpy told(&watch, &ContactWatch::outOfTouchChanged);
        QVERIFY(!watch.outOfTouch());
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        QCOMPARE(told.size(), 1);
        QVERIFY(!watch.notice().isEmpty());

        // Heartbeats are read on the broker client's thread.
        std::thread([&watch] { watch.heard(); }).join();
        QTRY_VERIFY_WITH_TIMEOUT(!watch.outOfTouch(), 30000);
        QCOMPARE(told.size(), 2);
        QCOMPARE(watch.notice(), QString());
        // Nothing more heard: out of touch again, told again.
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        QCOMPARE(told.size(), 3);
    }

    // The first exchange tells its real period: a longer one than assumed
    // puts a terminal that heard nothing yet back in touch.
    void aLongerPeriodMovesTheBound()
    {
        ContactWatch watch;
        watch.setPeriod(100);
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        watch.setPeriod(60000);
        QTRY_VERIFY_WITH_TIMEOUT(!watch.outOfTouch(), 30000);
    }
};

QTEST_GUILESS_MAIN(TestContactWatch)
#include "tst_contactwatch.moc"
