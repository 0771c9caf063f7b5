#include "services/device/RingBuffer.h"

#include <QTest>

namespace {

// Bytes 1..n in order, so positions are easy to read back.
QByteArray counting(int from, int to)
{
    QByteArray out;
    for (int b = from; b <= to; ++b)
        out.append(char(b));
    return out;
}

} // namespace

class TestRingBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row fills a ring, then asks one question.
    void answers_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QByteArray>("appended");
        QTest::addColumn<QString>("ask");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("position");

        const QByteArray none;
        QTest::newRow("new ring: find") << 30 << none << "find" << 0 << 0 << QByteArray("\x01\x02") << none << -1;
        QTest::newRow("new ring: mid") << 30 << none << "mid" << 0 << 12 << none << none << 0;
        QTest::newRow("new ring: last") << 30 << none << "last" << 5 << 0 << none << none << 0;
        QTest::newRow("31 into 30 keeps 2..31") << 30 << counting(1, 31) << "mid" << 0 << -1 << none
                                                << counting(2, 31) << 0;
        QTest::newRow("overwritten: oldest is the 2nd") << 30 << counting(1, 31) << "mid" << 0 << 1 << none
                                                        << counting(2, 2) << 0;
        QTest::newRow("overwritten: newest is the 31st") << 30 << counting(1, 31) << "mid" << 29 << 1 << none
                                                         << counting(31, 31) << 0;
        QTest::newRow("empty pattern") << 30 << counting(1, 5) << "find" << 0 << 0 << QByteArray() << none << -1;
        QTest::newRow("pattern longer than stored") << 30 << counting(1, 2) << "find" << 0 << 0
                                                    << counting(1, 3) << none << -1;
        // Capacity 10, 14 bytes: storage holds 11 12 13 14 5..10 physically,
        // so "10 11" lies across the physical end.
        QTest::newRow("pattern across the wrap") << 10 << counting(1, 14) << "find" << 0 << 0 << counting(10, 11)
                                                 << none << 5;
        QTest::newRow("older occurrence first") << 30 << QByteArray("xx\x01\x02yy\x01\x02") << "find" << 0 << 0
                                                << QByteArray("\x01\x02") << none << 2;
        QTest::newRow("not found") << 30 << counting(1, 9) << "find" << 0 << 0 << QByteArray("\x02\x01") << none
                                   << -1;
        QTest::newRow("mid short of a frame") << 30 << counting(1, 8) << "mid" << 3 << 12 << none
                                              << counting(4, 8) << 0;
        QTest::newRow("mid -1 is the newest") << 30 << counting(1, 10) << "mid" << -1 << 1 << none
                                              << counting(10, 10) << 0;
        QTest::newRow("mid far negative is the oldest") << 30 << counting(1, 10) << "mid" << -100 << 1 << none
                                                        << counting(1, 1) << 0;
        QTest::newRow("mid negative count to the newest") << 30 << counting(1, 10) << "mid" << 3 << -1 << none
                                                          << counting(4, 10) << 0;
        QTest::newRow("mid count 0") << 30 << counting(1, 10) << "mid" << 3 << 0 << none << none << 0;
        QTest::newRow("mid pos past the size wraps") << 30 << counting(1, 10) << "mid" << 12 << 1 << none
                                                     << counting(3, 3) << 0;
        QTest::newRow("last more than stored") << 30 << counting(1, 7) << "last" << 100 << 0 << none
                                               << counting(1, 7) << 0;
        QTest::newRow("last 3 after wrap") << 10 << counting(1, 14) << "last" << 3 << 0 << none
                                           << counting(12, 14) << 0;
    }
    void answers()
    {
        QFETCH(int, capacity);
        QFETCH(QByteArray, appended);
        QFETCH(QString, ask);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, bytes);
        QFETCH(int, position);

        RingBuffer ring(capacity);
        ring.append(appended);
        if (ask == QLatin1String("find"))
            QCOMPARE(ring.findCircular(pattern), position);
        else if (ask == QLatin1String("mid"))
            QCOMPARE(ring.mid(a, b), bytes);
        else
            QCOMPARE(ring.last(a), bytes);
    }

    // Single bytes go in as appended arrays do; clear gives a new ring whose
    // appends start again at the beginning.
    void singleBytesAndClear()
    {
        RingBuffer ring(4);
        for (const char byte : QByteArray("abcdef"))
            ring.append(byte);
        QCOMPARE(ring.mid(0, -1), QByteArray("cdef"));
        ring.clear();
        QCOMPARE(ring.size(), 0);
        QCOMPARE(ring.findCircular("c"), -1);
        QCOMPARE(ring.mid(0, 4), QByteArray());
        ring.append(QByteArray("xyz"));
        QCOMPARE(ring.mid(0, -1), QByteArray("xyz"));
        QCOMPARE(ring.findCircular("yz"), 1);
        ring.append(QByteArray());
        QCOMPARE(ring.size(), 3);
    }
};

QTEST_MAIN(TestRingBuffer)
#include "tst_ringbuffer.moc"
