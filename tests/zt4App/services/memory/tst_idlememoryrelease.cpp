#include "services/memory/IdleMemoryRelease.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The process's anonymous resident memory, in MB.
double residentAnonymousMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Does the work at once and then `times` times more, one period apart, from a timer of its own;
// answers how many releases the spy had once the work was done. Overdue timers fire in the order
// they were due, so on a stalled loop too each piece of work comes before the pause it follows is over.
qsizetype releasesWhileBusy(int times, int periodMs, const std::function<void()> &work, const QSignalSpy &released)
{
    QTimer period;
    period.setTimerType(Qt::PreciseTimer);
    int done = 0;
    qsizetype seen = -1;
    QObject::connect(&period, &QTimer::timeout, [&] {
        work();
        if (++done == times) {
            period.stop();
            seen = released.size();
        }
    });
    work();
    period.start(periodMs);
    return QTest::qWaitFor([&] { return done == times; }, 30000) ? seen : -1;
}

// Leaves 64 MB of small blocks freed inside the heap, kept there by the last one, which is returned.
void *leaveFreeSpace()
{
    std::vector<void *> blocks(64 * 1024);
    for (void *&block : blocks) {
        block = std::malloc(1000);
        std::memset(block, 1, 1000);
    }
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        std::free(blocks[i]);
    return blocks.back();
}

// Longer than any test: no pause, or no second trim, comes within it.
constexpr int kNever = 3600 * 1000;

} // namespace

// The heap's free pages go back to the system after a pause of the waiter's, once a pause, and not
// while input or actions go on.
class TestIdleMemoryRelease : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A day's free space inside the heap, left there by malloc, comes back once the pause is over.
    void givesFreePagesBack()
    {
        void *kept = leaveFreeSpace();
        const double before = residentAnonymousMb();
        IdleMemoryRelease release(1, kNever);
        QSignalSpy released(&release, &IdleMemoryRelease::released);
        QVERIFY(released.wait(30000));
        const double after = residentAnonymousMb();
        std::free(kept);
        QVERIFY2(after < before - 32, qPrintable(QStringLiteral("%1 -> %2 MB").arg(before).arg(after)));
    }

    // With no pause at all, a payment's end gives them back, off the GUI thread.
    void givesFreePagesBackBetweenGuests()
    {
        void *kept = leaveFreeSpace();
        const double before = residentAnonymousMb();
        IdleMemoryRelease release(kNever, kNever);
        QSignalSpy idle(&release, &IdleMemoryRelease::released);
        QSignalSpy betweenGuests(&release, &IdleMemoryRelease::releasedBetweenGuests);
        release.paymentEnded();
        QVERIFY(betweenGuests.wait(30000));
        const double after = residentAnonymousMb();
        std::free(kept);
        QVERIFY2(after < before - 32, qPrintable(QStringLiteral("%1 -> %2 MB").arg(before).arg(after)));
        QCOMPARE(idle.size(), 0);
    }

    // A second payment trims again only once the busy interval since the last trim, of either
    // kind, is over.
    void betweenGuestsAtMostOncePerInterval_data()
    {
        QTest::addColumn<int>("busyMs");
        QTest::addColumn<bool>("pauseFirst");
        QTest::addColumn<int>("trims");
        QTest::newRow("the interval over") << 0 << false << 2;
        QTest::newRow("within the interval") << kNever << false << 1;
        QTest::newRow("within the interval of a pause's trim") << kNever << true << 0;
    }
    void betweenGuestsAtMostOncePerInterval()
    {
        QFETCH(int, busyMs);
        QFETCH(bool, pauseFirst);
        QFETCH(int, trims);
        IdleMemoryRelease release(pauseFirst ? 1 : kNever, busyMs);
        QSignalSpy idle(&release, &IdleMemoryRelease::released);
        QSignalSpy betweenGuests(&release, &IdleMemoryRelease::releasedBetweenGuests);
        if (pauseFirst) {
            QVERIFY(idle.wait(30000));
        } else {
            release.paymentEnded();
            QVERIFY(betweenGuests.wait(30000));
        }
        release.paymentEnded();
        // A trim started by it would be on the pool now, its end posted here once it is done.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::sendPostedEvents();
        QTRY_COMPARE_WITH_TIMEOUT(int(betweenGuests.size()), trims, 30000);
    }

    // A release that goes while its trim is on the pool (the core at exit) is left alone when the trim ends.
    void goesBeforeItsTrimEnds()
    {
        auto *release = new IdleMemoryRelease(kNever, kNever);
        release->paymentEnded();
        delete release;
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::sendPostedEvents();
    }

    // Actions and input each begin the pause again; one release a pause.
    void waitsForThePause_data()
    {
        QTest::addColumn<bool>("input");
        QTest::newRow("actions") << false;
        QTest::newRow("input to the application") << true;
    }
    void waitsForThePause()
    {
        QFETCH(bool, input);
        constexpr int kPause = 300;
        IdleMemoryRelease release(kPause, kNever);
        QObject target;
        if (input)
            target.installEventFilter(&release);
        QSignalSpy released(&release, &IdleMemoryRelease::released);
        // Work a third of the pause apart for three pauses: none of them is a pause.
        const qsizetype whileBusy = releasesWhileBusy(9, kPause / 3, [&] {
            if (!input) {
                release.touched();
                return;
            }
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &press);
        }, released);
        QCOMPARE(whileBusy, 0);
        QVERIFY(released.wait(30000));
        // Nothing more without work in between: a second release would come a pause later, so
        // it would be there once a timer of three pauses has fired.
        QTimer threePauses;
        threePauses.setSingleShot(true);
        QSignalSpy waited(&threePauses, &QTimer::timeout);
        threePauses.start(3 * kPause);
        QVERIFY(waited.wait(30000));
        QCOMPARE(released.size(), 1);
        release.touched();
        QVERIFY(released.wait(30000));
        QCOMPARE(released.size(), 2);
    }
};

QTEST_MAIN(TestIdleMemoryRelease)
#include "tst_idlememoryrelease.moc"
