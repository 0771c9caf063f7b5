#include "services/contact/ContactWatch.h"

#include "support/Barriers.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <thread>

// The silence that puts a terminal out of touch: counted from the start until
// something is heard, bounded by the exchange's period and half of it again,
// ended by a word heard on any thread; only once another terminal was heard.
class TestContactWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silenceFromTheStartEndsInAWord()
    {
        ContactWatch watch;
        watch.setPeriod(200);
        watch.heartbeat();
        QCOMPARE(watch.boundMs(), 300);
        QSignalSpy told(&watch, &ContactWatch::outOfTouchChanged);
        QVERIFY(!watch.outOfTouch());
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        QCOMPARE(told.size(), 1);
        QVERIFY(!watch.notice().isEmpty());
        // An open payment page says it in words, for as long as it lasts.
        QCOMPARE(watch.warning(), QStringLiteral("Нет связи с другими терминалами. Заказ мог измениться или быть оплачен "
                                                 "на другом терминале. Проверьте заказ перед оплатой."));

        // Heartbeats are read on the broker client's thread.
        std::thread([&watch] { watch.heard(); }).join();
        QTRY_VERIFY_WITH_TIMEOUT(!watch.outOfTouch(), 30000);
        QCOMPARE(told.size(), 2);
        QCOMPARE(watch.notice(), QString());
        QCOMPARE(watch.warning(), QString());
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
        watch.heartbeat();
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        watch.setPeriod(60000);
        QTRY_VERIFY_WITH_TIMEOUT(!watch.outOfTouch(), 30000);
    }

    // A peer's heartbeats keep a terminal in touch, but once out of touch they never bring it
    // back: only rows heard do.
    void heartbeatsKeepButNeverBringBack()
    {
        ContactWatch watch;
        watch.setPeriod(1000);
        int beats = 0;
        QTimer beating;
        connect(&beating, &QTimer::timeout, &watch, [&] {
            ++beats;
            watch.heartbeat();
        });
        beating.start(20);
        // Two bounds of heartbeats: in touch throughout.
        QVERIFY(QTest::qWaitFor([&] { return watch.outOfTouch() || beats >= 150; }, 30000));
        QVERIFY(!watch.outOfTouch());

        beating.stop();
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        beats = 0;
        beating.start(20);
        QVERIFY(QTest::qWaitFor([&] { return !watch.outOfTouch() || beats >= 45; }, 30000));
        QVERIFY(watch.outOfTouch());

        watch.heard();
        QTRY_VERIFY_WITH_TIMEOUT(!watch.outOfTouch(), 30000);
    }

    // A peer's change message dropped puts the terminal out of touch at once, whatever its
    // heartbeats say, until a change message of that sender is taken; one that named nobody, or
    // a flood of made-up names, until the back office's exchange ends. Dropped before any other
    // terminal was heard, it is put in force by the first one's word.
    void aDroppedChangeMessageLastsUntilItsSenderIsHeard()
    {
        ContactWatch watch;
        watch.setPeriod(600000);
        QVERIFY(!watch.outOfTouch());
        // Dropped on the broker client's thread.
        std::thread([&watch] { watch.dropped(QStringLiteral("tr-bbbb")); }).join();
        QVERIFY(watch.dropping());
        // What the word queued has been told by now: still in touch.
        QVERIFY(TestSupport::runQueuedBefore(&watch));
        QVERIFY(!watch.outOfTouch());
        std::thread([&watch] { watch.heartbeat(); }).join();
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        watch.heartbeat();
        watch.heard(QStringLiteral("tr-cccc"));
        QVERIFY(TestSupport::runQueuedBefore(&watch));
        QVERIFY(watch.outOfTouch());
        QVERIFY(!watch.notice().isEmpty());
        watch.heard(QStringLiteral("tr-bbbb"));
        QTRY_VERIFY_WITH_TIMEOUT(!watch.outOfTouch(), 30000);

        watch.dropped(QString());
        for (int i = 0; i < 1000; ++i)
            watch.dropped(QStringLiteral("tr-f%1").arg(i));
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        for (int i = 0; i < 1000; ++i)
            watch.heard(QStringLiteral("tr-f%1").arg(i));
        watch.heard();
        QVERIFY(TestSupport::runQueuedBefore(&watch));
        QVERIFY(watch.outOfTouch());
        watch.officeHeard();
        QTRY_VERIFY_WITH_TIMEOUT(!watch.outOfTouch(), 30000);
    }

    // Messages that may be lost put the terminal out of touch at once; rows heard meanwhile do
    // not bring it back, the finished catch-up does. In touch, paying asks nothing.
    void aLossLastsUntilTheCatchUp()
    {
        ContactWatch watch;
        watch.setPeriod(60000);
        QSignalSpy asked(&watch, &ContactWatch::request);
        QFuture<bool> inTouch = watch.askBeforePaying();
        QTRY_VERIFY_WITH_TIMEOUT(inTouch.isFinished(), 30000);
        QVERIFY(inTouch.result());
        QVERIFY(asked.isEmpty());

        QSignalSpy told(&watch, &ContactWatch::outOfTouchChanged);
        watch.heartbeat();
        watch.missed();
        QVERIFY(watch.outOfTouch());
        QCOMPARE(told.size(), 1);
        QVERIFY(watch.notice().startsWith(QStringLiteral("Сообщения других терминалов могли потеряться")));
        std::thread([&watch] { watch.heard(); }).join();
        QVERIFY(TestSupport::runQueuedBefore(&watch));
        QVERIFY(watch.outOfTouch());

        QFuture<bool> yes = watch.askBeforePaying();
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
        QCOMPARE(asked.first().at(1).toString(), watch.question());
        asked.first().at(2).value<std::function<void(bool)>>()(true);
        QTRY_VERIFY_WITH_TIMEOUT(yes.isFinished(), 30000);
        QVERIFY(yes.result());

        watch.caughtUp();
        QVERIFY(!watch.outOfTouch());
        QCOMPARE(told.size(), 2);
        QCOMPARE(watch.question(), QString());
    }

    // Alone at the point, a terminal is never out of touch, however long the back office stays
    // away and whatever the broker lost; another terminal heard once, by its heartbeat or its
    // rows, on any thread, puts the silence and the loss in force.
    void onlyWhereAPeerWasHeard_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::newRow("none heard") << QString();
        QTest::newRow("a heartbeat") << QStringLiteral("heartbeat");
        QTest::newRow("rows") << QStringLiteral("rows");
    }
    void onlyWhereAPeerWasHeard()
    {
        QFETCH(QString, peer);
        const bool peered = !peer.isEmpty();
        ContactWatch watch;
        watch.setPeriod(200);
        watch.officeHeard();
        QVERIFY(!watch.peerHeard());
        if (peered)
            std::thread([&watch, peer] { peer == QStringLiteral("rows") ? watch.heard() : watch.heartbeat(); }).join();
        QCOMPARE(watch.peerHeard(), peered);
        // A second without the back office is well past the bound of 300 ms.
        QVERIFY(QTest::qWaitFor([&watch] { return watch.silentSeconds() >= 1; }, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(watch.outOfTouch(), peered, 30000);
        QCOMPARE(watch.question().isEmpty(), !peered);

        QSignalSpy asked(&watch, &ContactWatch::request);
        QFuture<bool> pay = watch.askBeforePaying();
        if (peered) {
            QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
            QCOMPARE(asked.first().at(1).toString(), watch.question());
            asked.first().at(2).value<std::function<void(bool)>>()(false);
        }
        QTRY_VERIFY_WITH_TIMEOUT(pay.isFinished(), 30000);
        QCOMPARE(pay.result(), !peered);
        QCOMPARE(asked.size(), peered ? 1 : 0);

        watch.missed();
        QCOMPARE(watch.outOfTouch(), peered);
    }
};

QTEST_GUILESS_MAIN(TestContactWatch)
#include "tst_contactwatch.moc"
