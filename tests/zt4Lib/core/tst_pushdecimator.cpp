#include "core/PushDecimator.h"

#include <QTest>

class TestPushDecimator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void window()
    {
        QDateTime now = QDateTime::currentDateTime();
        PushDecimator d(300, [&] { return now; });
        QVERIFY(!d.isDecimation(QStringLiteral("a")));   // first: shown
        now = now.addSecs(10);
        QVERIFY(d.isDecimation(QStringLiteral("a")));    // 10 s later: dropped
        now = now.addSecs(299);
        QVERIFY(d.isDecimation(QStringLiteral("a")));    // refreshed 299 s ago
        QVERIFY(!d.isDecimation(QStringLiteral("b")));   // another text is independent
        now = now.addSecs(300);
        QVERIFY(!d.isDecimation(QStringLiteral("a")));   // exactly the window: shown again
    }

    void cleanupKeepsTwiceTheWindow()
    {
        QDateTime now = QDateTime::currentDateTime();
        PushDecimator d(300, [&] { return now; });
        d.isDecimation(QStringLiteral("old"));
        now = now.addSecs(1);
        d.isDecimation(QStringLiteral("newer"));
        now = now.addSecs(599);   // "old" is 600 s old, "newer" 599 s
        d.cleanup();
        QCOMPARE(d.size(), 2);
        now = now.addSecs(1);     // "old" 601 s
        d.cleanup();
        QCOMPARE(d.size(), 1);
        QVERIFY(!d.isDecimation(QStringLiteral("old")));
    }
};

QTEST_GUILESS_MAIN(TestPushDecimator)
#include "tst_pushdecimator.moc"
