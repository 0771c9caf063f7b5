#include "services/remotecontrol/FpsRater.h"

#include "core/Logger.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "support/TestSupport.h"

namespace {

QStringList *capturedLog = nullptr;

void capture(const QString &text, const QByteArray &file, const QByteArray &, int, int level)
{
    if (capturedLog && file == "fpsrater" && level == Logger::Debug)
        capturedLog->append(text);
}

// "tick" k times, space-separated: each slow-down needs three ticks that find a frame in flight.
QString ticks(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("tick");
    return list.join(QLatin1Char(' '));
}

} // namespace

// The frame pacer: when it asks for a frame, and how the interval and the
// JPEG quality follow the socket's write reports, within their bounds.
class TestFpsRater : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        capturedLog = &m_log;
        Logger::writeToDb = &capture;
    }
    void cleanup()
    {
        Logger::writeToDb = nullptr;
        capturedLog = nullptr;
        m_log.clear();
    }

    void paces_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("logCount");
        // The last lines of the log, oldest first.
        QTest::addColumn<QStringList>("lastLog");
        QTest::newRow("every frame written before the next tick")
            << "start tick written tick written tick written" << 3 << 33 << 90 << 0 << QStringList();
        QTest::newRow("two waiting ticks change nothing") << "start " + ticks(3) << 1 << 33 << 90 << 0 << QStringList();
        QTest::newRow("the fourth tick slows down")
            << "start " + ticks(4) << 1 << 83 << 80 << 2
            << QStringList{"Slowing down to 12.0482 FPS", "Reducing JPEG quality to 80"};
        QTest::newRow("a write report speeds up")
            << "start " + ticks(4) + " written" << 1 << 73 << 85 << 4
            << QStringList{"Speeding up to 13.6986 FPS", "Improving JPEG quality to 85"};
        QTest::newRow("every write report counts, up to quality 90")
            << "start " + ticks(4) + " written written" << 1 << 63 << 90 << 6
            << QStringList{"Speeding up to 15.873 FPS", "Improving JPEG quality to 90"};
        QTest::newRow("quality stops at 30") << "start tick " + ticks(7 * 3) << 1 << 383 << 30 << 13
                                             << QStringList{"Reducing JPEG quality to 30", "Slowing down to 2.61097 FPS"};
        QTest::newRow("quality 35 slows to 30")
            << "start tick " + ticks(5 * 3) + " written tick " + ticks(2 * 3) << 2 << 373 << 30 << 16
            << QStringList{"Slowing down to 2.68097 FPS", "Reducing JPEG quality to 30"};
        // Below 1000 ms it grows by 50: from 33 it stops at 1033.
        QTest::newRow("the interval stops at 1033 ms") << "start tick " + ticks(21 * 3) << 1 << 1033 << 30 << 26
                                                       << QStringList{"Slowing down to 0.968054 FPS"};
        QTest::newRow("waiting ticks survive a stop and a start")
            << "start " + ticks(3) + " stop start tick tick" << 2 << 83 << 80 << 2 << QStringList();
        QTest::newRow("a write report does not reset the waiting ticks")
            << "start tick tick written tick tick tick" << 2 << 83 << 80 << 2 << QStringList();
        QTest::newRow("a restart begins at 33 ms and 90 and asks at once")
            << "start " + ticks(4) + " stop start tick" << 2 << 33 << 90 << 2 << QStringList();
    }
    void paces()
    {
        QFETCH(QString, steps);
        QFETCH(int, frames);
        QFETCH(int, interval);
        QFETCH(int, quality);
        QFETCH(int, logCount);
        QFETCH(QStringList, lastLog);
        QWebSocket socket;
        FpsRater rater(&socket);
        QList<int> qualities;
        connect(&rater, &FpsRater::sendFrame, this, [&qualities](int q) { qualities << q; });
        int lastFrameQuality = -1;
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("start")) {
                rater.start();
            } else if (step == QLatin1String("stop")) {
                rater.stop();
            } else if (step == QLatin1String("tick")) {
                // The timer's tick, driven by hand so that no real time passes.
                const qsizetype before = qualities.size();
                QVERIFY(QMetaObject::invokeMethod(&rater, "trySendFrame"));
                if (qualities.size() > before)
                    lastFrameQuality = rater.quality();
            } else {
                // The socket's own signal, as it reports written data.
                QVERIFY(QMetaObject::invokeMethod(&socket, "bytesWritten", Q_ARG(qint64, 4096)));
            }
        }
        QCOMPARE(int(qualities.size()), frames);
        QCOMPARE(qualities.constLast(), lastFrameQuality);
        QCOMPARE(rater.interval(), interval);
        QCOMPARE(rater.quality(), quality);
        QVERIFY(rater.quality() >= 30 && rater.quality() <= 90);
        QCOMPARE(int(m_log.size()), logCount);
        QCOMPARE(m_log.mid(m_log.size() - lastLog.size()), lastLog);
    }

    void theTimerTicksAtTheInterval()
    {
        QWebSocket socket;
        FpsRater rater(&socket);
        QSignalSpy frames(&rater, &FpsRater::sendFrame);
        QVERIFY(!rater.isActive());
        rater.start();
        QVERIFY(rater.isActive());
        QTRY_COMPARE(frames.count(), 1);
        QCOMPARE(frames.at(0).at(0).toInt(), 90);
        QVERIFY(QMetaObject::invokeMethod(&socket, "bytesWritten", Q_ARG(qint64, 1)));
        QTRY_COMPARE(frames.count(), 2);
        rater.stop();
        QVERIFY(!rater.isActive());
    }

private:
    QStringList m_log;
};

QTEST_MAIN(TestFpsRater)
#include "tst_fpsrater.moc"
