#include "ScaleTestSupport.h"

#include "ScalePeer.h"
#include "services/scale/CasMScaleDevice.h"
#include "services/scale/MassaKScaleDevice.h"
#include "services/scale/Pos2MScaleDevice.h"
#include "services/scale/WeightRequests.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace ScaleTest;

// Each scale driver over the real serial hub against its scale on a
// pseudo-terminal: the request bytes, replies whole, split, glued, garbled
// and missing, and the port's life across disconnects.
class TestScaleDrivers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Active CAS-M answers at once with the newest whole frame.
    void casmActiveAnswersNewestWholeFrame()
    {
        PtyPeer peer;
        CasMScaleDevice scale(settings("casm", peer.portPath(), "9600", "active"));
        QVERIFY(scale.connect());

        // Before any byte: an empty, invalid answer; nothing is written.
        WeightAnswer first = answerOf(scale.weight());
        QVERIFY(first);
        QVERIFY(!first->isValid());
        QCOMPARE(first->weightKg(), 0.0);
        QVERIFY(first->isZeroWeight());
        QVERIFY(!first->isStableWeight());

        // After each of three whole frames, that frame.
        const QList<double> weights{1.25, 2.5, 0.75};
        for (double kg : weights) {
            QVERIFY(deliver(peer, CasMPeer::frameOf(kg, true)));
            WeightAnswer answer = answerOf(scale.weight());
            QVERIFY(answer && answer->isValid());
            QCOMPARE(answer->weightKg(), kg);
        }

        // Split: the old frame stays until the rest arrives.
        const QByteArray next = CasMPeer::frameOf(3.125, false);
        QVERIFY(deliver(peer, next.left(3)));
        QCOMPARE(answerOf(scale.weight())->weightKg(), 0.75);
        QVERIFY(deliver(peer, next.mid(3)));
        WeightAnswer split = answerOf(scale.weight());
        QCOMPARE(split->weightKg(), 3.125);
        QVERIFY(!split->isStableWeight());

        // Glued, with the start of a third: the newest complete one.
        QVERIFY(deliver(peer, CasMPeer::frameOf(4.0, true) + CasMPeer::frameOf(5.5, true) +
                                  CasMPeer::frameOf(6.0, true).left(7)));
        QCOMPARE(answerOf(scale.weight())->weightKg(), 5.5);
        QCOMPARE(answerOf(scale.weight())->weightGr(), 5500.0);
        // Stray bytes before a frame change nothing.
        QVERIFY(deliver(peer, ScalePeer::strayBytes() + CasMPeer::frameOf(0.5, true)));
        QCOMPARE(answerOf(scale.weight())->weightKg(), 0.5);
        QCOMPARE(peer.received(), QByteArray());
    }

    // The streaming peer with every reply style still weighs.
    void casmActiveAgainstStreamingScale_data()
    {
        QTest::addColumn<int>("reply");
        QTest::newRow("whole") << int(ScalePeer::Reply::Whole);
        QTest::newRow("split") << int(ScalePeer::Reply::Split);
        QTest::newRow("garbled") << int(ScalePeer::Reply::Garbled);
    }
    void casmActiveAgainstStreamingScale()
    {
        QFETCH(int, reply);
        CasMPeer peer;
        peer.setReply(ScalePeer::Reply(reply));
        peer.setSplitDelayMs(30);
        peer.setWeight(1.25);
        CasMScaleDevice scale(settings("casm", peer.portPath(), "9600", "active"));
        QVERIFY(scale.connect());
        peer.startStreaming(60);
        QTRY_VERIFY_WITH_TIMEOUT(answerOf(scale.weight())->weightKg() == 1.25, 30000);
        peer.setWeight(2.0);
        QTRY_VERIFY_WITH_TIMEOUT(answerOf(scale.weight())->weightKg() == 2.0, 30000);
        QVERIFY(answerOf(scale.weight())->isStableWeight());
    }

    void casmUnknownModeFails_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("capital") << "Active";
        QTest::newRow("empty") << "";
        QTest::newRow("other") << "stream";
    }
    void casmUnknownModeFails()
    {
        QFETCH(QString, mode);
        PtyPeer peer;
        QJsonObject json = settings("casm", peer.portPath());
        json.insert("mode", mode);
        CasMScaleDevice scale(json);
        QVERIFY(scale.connect());
        const QFuture<WeightAnswer> answer = scale.weight();
        QVERIFY(answer.isFinished());
        QCOMPARE(failureOf(answer), QStringLiteral("Неизвестный режим измерения"));
        QCOMPARE(writtenSoFar(peer), QByteArray());
    }

    // Passive: 05, 06, 11, then one frame answers every waiting request.
    void casmPassiveExchange()
    {
        PtyPeer peer;
        CasMScaleDevice scale(settings("casm", peer.portPath(), "9600", "passive"));
        QVERIFY(scale.connect());
        const QFuture<WeightAnswer> a = scale.weight();
        const QFuture<WeightAnswer> b = scale.weight();
        QVERIFY(peer.waitForReceived(2));
        QCOMPARE(peer.takeReceived(), QByteArray("\x05\x05"));

        // Anything but the acknowledge is dropped and the requests wait.
        QVERIFY(deliver(peer, "\x15"));
        QCOMPARE(writtenSoFar(peer), QByteArray());
        QVERIFY(deliver(peer, "\x06"));
        QVERIFY(peer.waitForReceived(1));
        QCOMPARE(peer.takeReceived(), QByteArray("\x11"));

        // 5 + 7 bytes: answered with the seventh.
        const QByteArray frame = CasMPeer::frameOf(1.25, false);
        QVERIFY(deliver(peer, frame.left(5)));
        QVERIFY(!a.isFinished());
        QVERIFY(deliver(peer, frame.mid(5)));
        QVERIFY(a.isFinished() && b.isFinished());
        QCOMPARE(answerOf(a)->weightKg(), 1.25);
        QCOMPARE(answerOf(b)->weightKg(), 1.25);
        QVERIFY(!answerOf(b)->isStableWeight());
        QVERIFY(!answerOf(b)->isTareInstalled());
        QCOMPARE(answerOf(b)->tareWeight(), 0.0);

        // A 15-byte burst after the go-ahead answers nothing.
        const QFuture<WeightAnswer> c = scale.weight();
        QVERIFY(peer.waitForReceived(1));
        QVERIFY(deliver(peer, "\x06"));
        QVERIFY(peer.waitForReceived(2));
        // Read by the scale once delivered: an answer would be in by now.
        QVERIFY(deliver(peer, CasMPeer::frameOf(9.0, true) + "abc"));
        QVERIFY(!c.isFinished());
        // A request after the go-ahead drops the frame being gathered.
        QVERIFY(deliver(peer, frame.left(4)));
        const QFuture<WeightAnswer> d = scale.weight();
        QVERIFY(deliver(peer, frame.mid(4)));
        QVERIFY(!c.isFinished() && !d.isFinished());
        QVERIFY(deliver(peer, "\x06"));
        QVERIFY(deliver(peer, CasMPeer::frameOf(0.0, true)));
        QVERIFY(c.isFinished() && d.isFinished());
        QVERIFY(answerOf(d)->isZeroWeight());
        QVERIFY(answerOf(d)->isStableWeight());
    }

    // The passive peer answers on its own, also to requests sent together.
    void casmPassiveAgainstScale()
    {
        CasMPeer peer;
        peer.setWeight(0.4);
        CasMScaleDevice scale(settings("casm", peer.portPath(), "9600", "passive"));
        QVERIFY(scale.connect());
        for (int round = 0; round < 3; ++round) {
            const QFuture<WeightAnswer> a = scale.weight();
            const QFuture<WeightAnswer> b = scale.weight();
            QTRY_VERIFY_WITH_TIMEOUT(a.isFinished() && b.isFinished(), 30000);
            QCOMPARE(failureOf(a), QString());
            QCOMPARE(answerOf(a)->weightKg(), 0.4);
            QCOMPARE(answerOf(b)->weightKg(), 0.4);
        }
    }

    void pos2mReplyDecoding_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("stable");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<bool>("tare");
        QTest::addColumn<double>("grams");
        QTest::addColumn<double>("tareKg");
        QTest::newRow("10 kg") << Pos2MPeer::frameOf(10000, 0x00, 0) << true << false << false << false << 10000.0 << 0.0;
        QTest::newRow("minus 1 g") << Pos2MPeer::frameOf(-1, 0x00, 0) << true << false << false << false << -1.0 << 0.0;
        QTest::newRow("stable bit 0") << Pos2MPeer::frameOf(5, 0x01, 0) << true << true << false << false << 5.0 << 0.0;
        QTest::newRow("stable bit 4") << Pos2MPeer::frameOf(5, 0x10, 0) << true << true << false << false << 5.0 << 0.0;
        QTest::newRow("zero") << Pos2MPeer::frameOf(0, 0x02, 0) << true << false << true << false << 0.0 << 0.0;
        QTest::newRow("tare") << Pos2MPeer::frameOf(250, 0x08, 1000) << true << false << false << true << 250.0 << 1.0;
        QTest::newRow("status 0") << Pos2MPeer::frameOf(700, 0x01, 0, 0) << false << true << false << false << 700.0
                                  << 0.0;
    }
    void pos2mReplyDecoding()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(bool, stable);
        QFETCH(bool, zero);
        QFETCH(bool, tare);
        QFETCH(double, grams);
        QFETCH(double, tareKg);
        QCOMPARE(reply.size(), Pos2MWeightResponce::size);
        const Pos2MWeightResponce answer(reply);
        QCOMPARE(answer.isValid(), valid);
        QCOMPARE(answer.isStableWeight(), stable);
        QCOMPARE(answer.isZeroWeight(), zero);
        QCOMPARE(answer.isTareInstalled(), tare);
        QCOMPARE(answer.weightGr(), grams);
        QCOMPARE(answer.weightKg(), grams / 1000.0);
        QCOMPARE(answer.tareWeight(), tareKg);
    }

    // One reply per request, oldest first; whole, split and glued replies.
    void pos2mOneReplyPerRequest()
    {
        PtyPeer peer;
        Pos2MScaleDevice scale(settings("pos2m", peer.portPath()));
        QVERIFY(scale.connect());
        // A reply nobody asked for is dropped.
        QVERIFY(deliver(peer, Pos2MPeer::frameOf(1, 0, 0)));

        const QFuture<WeightAnswer> a = scale.weight();
        const QFuture<WeightAnswer> b = scale.weight();
        QVERIFY(peer.waitForReceived(16));
        QCOMPARE(peer.takeReceived(), Pos2MScaleDevice::request + Pos2MScaleDevice::request);
        const QByteArray first = Pos2MPeer::frameOf(1500, 0x01, 0);
        QVERIFY(deliver(peer, first.left(8)));
        QVERIFY(!a.isFinished());
        QVERIFY(deliver(peer, first.mid(8)));
        QVERIFY(a.isFinished());
        QVERIFY(!b.isFinished());
        QCOMPARE(answerOf(a)->weightKg(), 1.5);
        QVERIFY(deliver(peer, Pos2MPeer::frameOf(2500, 0x01, 0)));
        QCOMPARE(answerOf(b)->weightKg(), 2.5);

        // Two replies glued in one chunk answer two requests.
        const QFuture<WeightAnswer> c = scale.weight();
        const QFuture<WeightAnswer> d = scale.weight();
        QVERIFY(deliver(peer, Pos2MPeer::frameOf(10, 0, 0) + Pos2MPeer::frameOf(20, 0, 0)));
        QCOMPARE(answerOf(c)->weightGr(), 10.0);
        QCOMPARE(answerOf(d)->weightGr(), 20.0);

        // 16 bytes are out of step: dropped, the request keeps waiting.
        const QFuture<WeightAnswer> e = scale.weight();
        QVERIFY(deliver(peer, Pos2MPeer::frameOf(30, 0, 0) + "x"));
        QVERIFY(!e.isFinished());
        QVERIFY(deliver(peer, Pos2MPeer::frameOf(40, 0, 0)));
        QCOMPARE(answerOf(e)->weightGr(), 40.0);
    }

    void massakReplyDecoding_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("kg");
        QTest::addColumn<bool>("stable");
        QTest::addColumn<bool>("zero");
        // Any command; the scale's CRC closes each frame.
        auto payload = [](const char *hex) { return MassaKPeer::frameOfBody("\x77" + QByteArray::fromHex(hex)); };
        QTest::newRow("code 1") << payload("d204000001010000") << true << 1.234 << true << false;
        QTest::newRow("code 0") << payload("d204000000000000") << true << 0.1234 << false << false;
        QTest::newRow("code 3") << payload("d204000003000000") << true << 123.4 << false << false;
        QTest::newRow("code 4") << payload("d204000004000000") << true << 1234.0 << false << false;
        QTest::newRow("code 5 no weight") << payload("d204000005000000") << true << 0.0 << false << false;
        QTest::newRow("negative") << payload("ffffffff01000001") << true << -0.001 << false << true;
        QTest::newRow("extra bytes ignored") << payload("d204000001010000") + "zz" << true << 1.234 << true << false;
        QTest::newRow("short payload") << MassaKPeer::frameOfBody("\x10\x01\x02") << true << 0.0 << false << false;
        // The request's closing bytes are its body's CRC: the check the replies pass.
        QTest::newRow("request frame") << MassaKScaleDevice::request << true << 0.0 << false << false;
        // A frame whose CRC does not match its body is no frame, whatever it says.
        const QByteArray good = payload("e204000001010000");
        QTest::newRow("corrupted weight") << QByteArray(good).replace(6, 1, "\xE3") << false << 0.0 << false << false;
        QTest::newRow("corrupted division") << QByteArray(good).replace(10, 1, "\x00") << false << 0.0 << false
                                            << false;
        QByteArray badCrc = good;
        badCrc[15] = char(badCrc.at(15) ^ 0x40);
        QTest::newRow("corrupted CRC") << badCrc << false << 0.0 << false << false;
        QTest::newRow("closing bytes swapped")
            << good.left(14) + good.right(1) + good.mid(14, 1) << false << 0.0 << false << false;
        QTest::newRow("empty body") << MassaKPeer::frameOfBody(QByteArray()) << false << 0.0 << false << false;
        QTest::newRow("six bytes") << QByteArrayLiteral("\xF8\x55\xCE\x09\x00\x10") << false << 0.0 << false << false;
        QTest::newRow("wrong header") << payload("d204000001010000").replace(0, 1, "\xF7") << false << 0.0 << false
                                      << false;
        QTest::newRow("shorter than its length") << payload("d204000001010000").chopped(1) << false << 0.0 << false
                                                 << false;
    }
    void massakReplyDecoding()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(double, kg);
        QFETCH(bool, stable);
        QFETCH(bool, zero);
        const MassaK100WeightResponse answer(reply);
        QCOMPARE(answer.isValid(), valid);
        QCOMPARE(answer.weightKg(), kg);
        QCOMPARE(answer.weightGr(), 1000.0 * kg);
        QCOMPARE(answer.isStableWeight(), stable);
        QCOMPARE(answer.isZeroWeight(), zero);
        QVERIFY(!answer.isTareInstalled());
    }

    // Replies are gathered whole across chunks and found again after junk.
    void massakGathersWholeFrames()
    {
        PtyPeer peer;
        MassaKScaleDevice scale(settings("massak", peer.portPath()));
        QVERIFY(scale.connect());
        QVERIFY(deliver(peer, MassaKPeer::frameOf(100, 1, true, false)));

        const QFuture<WeightAnswer> a = scale.weight();
        QVERIFY(peer.waitForReceived(8));
        QCOMPARE(peer.takeReceived(), MassaKScaleDevice::request);
        const QByteArray frame = MassaKPeer::frameOf(1234, 1, true, false);
        // Split inside the header, then inside the payload.
        QVERIFY(deliver(peer, frame.left(2)));
        QVERIFY(deliver(peer, frame.mid(2, 7)));
        QVERIFY(!a.isFinished());
        QVERIFY(deliver(peer, frame.mid(9)));
        QVERIFY(a.isFinished());
        QVERIFY(answerOf(a)->isValid());
        QCOMPARE(answerOf(a)->weightKg(), 1.234);

        // Junk first, then two glued replies for two requests.
        const QFuture<WeightAnswer> b = scale.weight();
        const QFuture<WeightAnswer> c = scale.weight();
        QVERIFY(deliver(peer, ScalePeer::strayBytes() + MassaKPeer::frameOf(5, 4, false, false) +
                                  MassaKPeer::frameOf(0, 4, true, true)));
        QCOMPARE(answerOf(b)->weightKg(), 5.0);
        QVERIFY(answerOf(c)->isZeroWeight());
    }

    // What a scale reports that cannot be a weight (not a number, below zero,
    // beyond its range) fails the request instead of becoming a dish's
    // quantity; a weight within the range still reads, and the scale reads
    // again after a refusal.
    void weightsOutsideTheRangeAreNoReading_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("kg");
        QCOMPARE(CasMScaleDevice::rangeKg, 300.0);
        QCOMPARE(Pos2MScaleDevice::rangeKg, 300.0);
        QCOMPARE(MassaKScaleDevice::rangeKg, 300.0);
        for (const char *mode : {"active", "passive"}) {
            const QByteArray m = QByteArray("casm ") + mode;
            auto row = [&](const char *name, const char *text, bool refused, double kg) {
                QTest::newRow(m + " " + name) << "casm" << QString(mode) << CasMPeer::frameOfText(text, true) << refused
                                              << kg;
            };
            row("infinity", "   inf", true, 0.0);
            row("not a number", "   nan", true, 0.0);
            row("negative", "-5.000", true, 0.0);
            row("1e+300", "1e+300", true, 0.0);
            row("just over the range", "300.01", true, 0.0);
            row("the whole range", "300.00", false, 300.0);
            row("a dish", "01.250", false, 1.25);
            row("empty", "00.000", false, 0.0);
        }
        auto pos2m = [](const char *name, const QByteArray &reply, bool refused, double kg) {
            QTest::newRow(QByteArray("pos2m ") + name) << "pos2m" << QString() << reply << refused << kg;
        };
        pos2m("fifteen FF bytes", QByteArray(15, '\xFF'), true, 0.0);
        pos2m("minus 1 g", Pos2MPeer::frameOf(-1, 0x01, 0), true, 0.0);
        pos2m("most negative", Pos2MPeer::frameOf(std::numeric_limits<qint32>::min(), 0x01, 0), true, 0.0);
        pos2m("most positive", Pos2MPeer::frameOf(std::numeric_limits<qint32>::max(), 0x01, 0), true, 0.0);
        pos2m("just over the range", Pos2MPeer::frameOf(300001, 0x01, 0), true, 0.0);
        pos2m("the whole range", Pos2MPeer::frameOf(300000, 0x01, 0), false, 300.0);
        pos2m("a dish", Pos2MPeer::frameOf(1250, 0x01, 0), false, 1.25);
        pos2m("empty", Pos2MPeer::frameOf(0, 0x03, 0), false, 0.0);
        auto massak = [](const char *name, qint32 count, quint8 division, bool refused, double kg) {
            QTest::newRow(QByteArray("massak ") + name)
                << "massak" << QString() << MassaKPeer::frameOf(count, division, true, count == 0) << refused << kg;
        };
        massak("minus one count", -1, 1, true, 0.0);
        massak("most negative", std::numeric_limits<qint32>::min(), 0, true, 0.0);
        massak("most positive", std::numeric_limits<qint32>::max(), 4, true, 0.0);
        massak("just over the range", 300001, 1, true, 0.0);
        massak("over the range in whole kilograms", 301, 4, true, 0.0);
        massak("the whole range", 300, 4, false, 300.0);
        massak("a dish", 1250, 1, false, 1.25);
        massak("empty", 0, 1, false, 0.0);
    }
    void weightsOutsideTheRangeAreNoReading()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, mode);
        QFETCH(QByteArray, reply);
        QFETCH(bool, refused);
        QFETCH(double, kg);
        PtyPeer peer;
        std::unique_ptr<IScaleDevice> scale;
        QByteArray request;
        if (protocol == "casm") {
            scale = std::make_unique<CasMScaleDevice>(settings(protocol, peer.portPath(), "9600", mode));
        } else if (protocol == "pos2m") {
            scale = std::make_unique<Pos2MScaleDevice>(settings(protocol, peer.portPath()));
            request = Pos2MScaleDevice::request;
        } else {
            scale = std::make_unique<MassaKScaleDevice>(settings(protocol, peer.portPath()));
            request = MassaKScaleDevice::request;
        }
        QVERIFY(scale->connect());
        // One request answered by the reply, as the protocol goes; exchanged
        // turns false when the scale's side saw something else.
        bool exchanged = true;
        auto weigh = [&](const QByteArray &bytes) {
            if (mode == "active") {
                exchanged = exchanged && deliver(peer, bytes);
                return scale->weight();
            }
            QFuture<WeightAnswer> answer = scale->weight();
            if (mode == "passive") {
                exchanged = exchanged && peer.waitForReceived(1) && peer.takeReceived() == "\x05" &&
                            deliver(peer, "\x06") && peer.waitForReceived(1) && peer.takeReceived() == "\x11";
            } else {
                exchanged = exchanged && peer.waitForReceived(request.size()) && peer.takeReceived() == request;
            }
            exchanged = exchanged && deliver(peer, bytes);
            return answer;
        };

        const QFuture<WeightAnswer> answer = weigh(reply);
        QVERIFY(exchanged);
        QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 30000);
        if (refused) {
            QCOMPARE(failureOf(answer), QStringLiteral("Весы передали недопустимый вес"));
        } else {
            QCOMPARE(failureOf(answer), QString());
            QVERIFY(answerOf(answer) && answerOf(answer)->isValid());
            QCOMPARE(answerOf(answer)->weightKg(), kg);
            QCOMPARE(answerOf(answer)->weightGr(), 1000.0 * kg);
        }

        const QByteArray good = protocol == "casm"    ? CasMPeer::frameOf(0.5, true)
                                : protocol == "pos2m" ? Pos2MPeer::frameOf(500, 0x01, 0)
                                                      : MassaKPeer::frameOf(500, 1, true, false);
        const QFuture<WeightAnswer> next = weigh(good);
        QVERIFY(exchanged);
        QTRY_VERIFY_WITH_TIMEOUT(next.isFinished(), 30000);
        QCOMPARE(failureOf(next), QString());
        QVERIFY(answerOf(next));
        QCOMPARE(answerOf(next)->weightKg(), 0.5);
    }

    // A Massa-K reply that fails its CRC answers nothing: the driver looks for
    // the next frame behind it, and the request takes that one's weight.
    void massakCorruptedFrameIsRefused_data()
    {
        QTest::addColumn<QByteArray>("corrupted");
        // One bit flipped on the line, where the frame says what it weighs.
        const QByteArray frame = MassaKPeer::frameOf(1250, 1, true, false);
        auto flipped = [&frame](int at, quint8 bit) {
            QByteArray bytes = frame;
            bytes[at] = char(quint8(bytes.at(at)) ^ bit);
            return bytes;
        };
        QTest::newRow("weight byte") << flipped(7, 0x01);
        QTest::newRow("weight sign") << flipped(9, 0x80);
        QTest::newRow("division byte") << flipped(10, 0x02);
        QTest::newRow("stable byte") << flipped(11, 0x01);
        QTest::newRow("command byte") << flipped(5, 0x01);
        QTest::newRow("first CRC byte") << flipped(14, 0x10);
        QTest::newRow("second CRC byte") << flipped(15, 0x01);
        QTest::newRow("shorter length") << flipped(3, 0x01);
    }
    void massakCorruptedFrameIsRefused()
    {
        QFETCH(QByteArray, corrupted);
        const QByteArray frame = MassaKPeer::frameOf(1250, 1, true, false);
        QCOMPARE(corrupted.size(), frame.size());
        QVERIFY(corrupted != frame);

        PtyPeer peer;
        MassaKScaleDevice scale(settings("massak", peer.portPath()));
        QVERIFY(scale.connect());
        const QFuture<WeightAnswer> answer = scale.weight();
        QVERIFY(peer.waitForReceived(8));
        // In one chunk, so the request cannot time out between the two.
        QVERIFY(deliver(peer, corrupted + MassaKPeer::frameOf(2000, 1, false, false)));
        QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 30000);
        QCOMPARE(failureOf(answer), QString());
        QVERIFY(answerOf(answer));
        QCOMPARE(answerOf(answer)->weightKg(), 2.0);
        QVERIFY(!answerOf(answer)->isStableWeight());
        QVERIFY(!MassaK100WeightResponse(corrupted).isValid());
        QCOMPARE(MassaK100WeightResponse(corrupted).weightKg(), 0.0);
    }

    // Every reply style of a live scale, and silence.
    void scalesAgainstTheirPeers_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("answers");
        for (const char *protocol : {"casm", "pos2m", "massak"}) {
            const QByteArray p(protocol);
            QTest::newRow(p + " whole") << QString(p) << int(ScalePeer::Reply::Whole) << true;
            QTest::newRow(p + " split") << QString(p) << int(ScalePeer::Reply::Split) << true;
            QTest::newRow(p + " none") << QString(p) << int(ScalePeer::Reply::None) << false;
        }
        QTest::newRow("massak garbled") << "massak" << int(ScalePeer::Reply::Garbled) << true;
        QTest::newRow("pos2m garbled") << "pos2m" << int(ScalePeer::Reply::Garbled) << false;
    }
    void scalesAgainstTheirPeers()
    {
        QFETCH(QString, protocol);
        QFETCH(int, reply);
        QFETCH(bool, answers);
        std::unique_ptr<ScalePeer> peer;
        std::unique_ptr<IScaleDevice> scale;
        if (protocol == "casm") {
            peer = std::make_unique<CasMPeer>();
            scale = std::make_unique<CasMScaleDevice>(settings(protocol, peer->portPath(), "9600", "passive"));
        } else if (protocol == "pos2m") {
            peer = std::make_unique<Pos2MPeer>();
            scale = std::make_unique<Pos2MScaleDevice>(settings(protocol, peer->portPath()));
        } else {
            peer = std::make_unique<MassaKPeer>();
            scale = std::make_unique<MassaKScaleDevice>(settings(protocol, peer->portPath()));
        }
        peer->setReply(ScalePeer::Reply(reply));
        peer->setSplitAt(4);
        peer->setSplitDelayMs(50);
        peer->setWeight(2.345);
        QVERIFY(scale->connect());
        const QFuture<WeightAnswer> answer = scale->weight();
        QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 30000);
        QCOMPARE(peer->requests(), 1);
        if (!answers) {
            // Unanswered in time: the request fails and leaves the queue, so a
            // late reply does not answer the next request.
            QCOMPARE(failureOf(answer), QStringLiteral("Весы не отвечают"));
            peer->setReply(ScalePeer::Reply::Whole);
            peer->setWeight(0.5);
            const QFuture<WeightAnswer> next = scale->weight();
            QTRY_VERIFY_WITH_TIMEOUT(next.isFinished(), 30000);
            QCOMPARE(answerOf(next)->weightKg(), 0.5);
            return;
        }
        QCOMPARE(failureOf(answer), QString());
        QVERIFY(answerOf(answer)->isValid());
        QCOMPARE(answerOf(answer)->weightKg(), 2.345);
    }

    // Disconnected and connected again, or closed behind its back, a scale
    // reopens at its own speed and still hears its port.
    void reopenedScaleStillWeighs_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::newRow("casm") << "casm";
        QTest::newRow("pos2m") << "pos2m";
        QTest::newRow("massak") << "massak";
    }
    void reopenedScaleStillWeighs()
    {
        QFETCH(QString, protocol);
        std::unique_ptr<ScalePeer> peer;
        std::unique_ptr<IScaleDevice> scale;
        if (protocol == "casm") {
            peer = std::make_unique<CasMPeer>();
            scale = std::make_unique<CasMScaleDevice>(settings(protocol, peer->portPath(), "19200", "passive"));
        } else if (protocol == "pos2m") {
            peer = std::make_unique<Pos2MPeer>();
            scale = std::make_unique<Pos2MScaleDevice>(settings(protocol, peer->portPath(), "19200"));
        } else {
            peer = std::make_unique<MassaKPeer>();
            scale = std::make_unique<MassaKScaleDevice>(settings(protocol, peer->portPath(), "19200"));
        }
        peer->setWeight(1.5);
        NativeSerialPort *hub = NativeSerialPort::instance();
        QVERIFY(scale->connect());
        QCOMPARE(peer->baudRate(), 19200);
        scale->disconnect();
        QVERIFY(!scale->isConnected());
        QVERIFY(!hub->hasSubscriber(peer->portPath()));
        QVERIFY(scale->connect());
        QVERIFY(scale->isConnected());
        QFuture<WeightAnswer> answer = scale->weight();
        QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 30000);
        QCOMPARE(answerOf(answer)->weightKg(), 1.5);

        // Closed by someone else, subscription and all: the next request
        // opens the port again at the configured speed, not 115200.
        hub->close(peer->portPath());
        QVERIFY(!scale->isConnected());
        peer->setWeight(0.25);
        answer = scale->weight();
        QVERIFY(scale->isConnected());
        QCOMPARE(peer->baudRate(), 19200);
        QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 30000);
        QCOMPARE(answerOf(answer)->weightKg(), 0.25);

        // A destroyed scale lets its port go.
        scale.reset();
        QVERIFY(!hub->isOpen(peer->portPath()));
        QVERIFY(!hub->hasSubscriber(peer->portPath()));
    }

    // The port's errors reach the operator through the scale.
    void portErrorsBecomeScaleErrors()
    {
        auto peer = std::make_unique<PtyPeer>();
        Pos2MScaleDevice scale(settings("pos2m", peer->portPath()));
        QSignalSpy errors(&scale, &IScaleDevice::error);
        QVERIFY(scale.connect());
        peer->vanish();
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 30000);
        QVERIFY(!scale.isConnected());
    }

    // A scale dropped with requests waiting neither answers nor crashes.
    void destroyedWithRequestsWaiting()
    {
        PtyPeer peer;
        auto scale = std::make_unique<MassaKScaleDevice>(settings("massak", peer.portPath()));
        QVERIFY(scale->connect());
        const QFuture<WeightAnswer> answer = scale->weight();
        scale.reset();
        QVERIFY(answer.isCanceled());
        peer.write(MassaKPeer::frameOf(1, 1, true, false));
        // A request made now on a silent scale runs out: the dropped one's time-out would have too.
        PtyPeer silentLine;
        MassaKScaleDevice silent(settings("massak", silentLine.portPath()));
        QVERIFY(silent.connect());
        const QFuture<WeightAnswer> later = silent.weight();
        QVERIFY(QTest::qWaitFor([&] { return later.isFinished(); }, 30000));
        QCOMPARE(failureOf(later), QStringLiteral("Весы не отвечают"));
        QCOMPARE(answerOf(answer), WeightAnswer());
    }
};

QTEST_MAIN(TestScaleDrivers)
#include "tst_scaledrivers.moc"
