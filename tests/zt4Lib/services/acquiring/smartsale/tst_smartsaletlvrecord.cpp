#include "services/acquiring/smartsale/TlvRecord.h"

#include <QRandomGenerator>
#include <QTest>

using namespace SmartSale;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A message of whole fields, at least size bytes long, with varied values.
QByteArray fieldsMessage(qsizetype size, int valueSize)
{
    QByteArray message;
    quint8 tag = 0;
    while (message.size() < size) {
        QByteArray value(valueSize, Qt::Uninitialized);
        for (qsizetype i = 0; i < value.size(); ++i)
            value[i] = char((i * 7 + tag) & 0xFF);
        message += encodeField(tag, value);
        tag = quint8((tag + 1) % 0xFF);
    }
    return message;
}

// Feeds frames through the receive side as the link does and answers the rebuilt message.
QByteArray rebuild(const QList<QByteArray> &frames, int *incompleteParts)
{
    QByteArray buffer = frames.join();
    QByteArray message;
    *incompleteParts = 0;
    while (!buffer.isEmpty()) {
        QByteArray frame;
        if (!takePacket(&buffer, &frame) || frame.isEmpty())
            return "failed";
        if (parsePacket(frame, &message))
            return message;
        ++*incompleteParts;
    }
    return "incomplete";
}

} // namespace

// The frames, check sums and splitting of the SmartSale exchange.
class TestSmartSaleTlvRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crcCheckValues_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("crc");
        QTest::newRow("check string") << QByteArray("123456789") << 0xFEE8;
        QTest::newRow("empty frame head") << hex("020000") << 0x802B;
        QTest::newRow("nothing") << QByteArray() << 0;
    }
    void crcCheckValues()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, crc);
        QCOMPARE(int(TlvRecordDetail::crc16Msb(data.constData(), data.size())), crc);
    }

    void singleFrames_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("empty") << QByteArray() << hex("020000802b");
        const QByteArray field = encodeField(0x19, "1");
        const quint16 crc = TlvRecordDetail::crc16Msb(QByteArray(hex("020400") + field).constData(), 7);
        QTest::newRow("one field") << field
                                   << hex("020400") + hex("19010031") + QByteArray(1, char(crc >> 8))
                                          + QByteArray(1, char(crc & 0xFF));
    }
    void singleFrames()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, frame);
        QCOMPARE(makePackets(message), QList<QByteArray>{frame});
    }

    void fieldEncoding()
    {
        QCOMPARE(encodeField(0x1B, "T1"), hex("1b02005431"));
        QCOMPARE(encodeField(0x5A, QByteArray(300, 'x')).left(3), hex("5a2c01"));
    }

    void splitting_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("valueSize");
        QTest::addColumn<int>("parts");
        QTest::newRow("longest single frame") << qsizetype(65529) << 0 << 1;
        QTest::newRow("shortest split") << qsizetype(65530) << 1000 << 2;
        QTest::newRow("70000 bytes") << qsizetype(70000) << 997 << 2;
        QTest::newRow("three parts") << qsizetype(140000) << 4000 << 3;
    }
    void splitting()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, valueSize);
        QFETCH(int, parts);
        // The single-frame limit is on bytes, so the short case is cut to the exact size.
        QByteArray message = fieldsMessage(size, valueSize);
        if (valueSize == 0)
            message = QByteArray(size, 'm');
        QVERIFY(message.size() >= size);

        const QList<QByteArray> frames = makePackets(message);
        QCOMPARE(frames.size(), parts);
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const QByteArray &frame = frames.at(i);
            QVERIFY(frame.size() <= 65535);
            if (parts == 1) {
                QCOMPARE(frame.at(0), char(0x02));
                continue;
            }
            const bool last = i == frames.size() - 1;
            QCOMPARE(frame.left(13), hex("01") + frame.mid(1, 2) + hex("080001010031020100") + (last ? "0" : "1"));
            QCOMPARE(frame.size(), 3 + (quint8(frame.at(1)) | quint8(frame.at(2)) << 8) + 2);
        }

        int incompleteParts = -1;
        QCOMPARE(rebuild(frames, &incompleteParts), message);
        QCOMPARE(incompleteParts, parts - 1);
    }

    // A message that is not made of whole fields still crosses, byte for byte.
    void splittingRawBytes()
    {
        QByteArray message(70000, Qt::Uninitialized);
        for (qsizetype i = 0; i < message.size(); ++i)
            message[i] = char(QRandomGenerator::global()->bounded(256));
        message[0] = char(0xFF);
        int incompleteParts = -1;
        QCOMPARE(rebuild(makePackets(message), &incompleteParts), message);
    }

    void takeFromBuffer()
    {
        const QByteArray a = makePackets(encodeField(0x19, "21")).first();
        const QByteArray b = makePackets(encodeField(0x27, "1")).first();

        // Garbage in front goes; two frames come out one per call, first first.
        QByteArray buffer = hex("0004ff") + a + b;
        QByteArray frame;
        QVERIFY(takePacket(&buffer, &frame));
        QCOMPARE(frame, a);
        frame.clear();
        QVERIFY(takePacket(&buffer, &frame));
        QCOMPARE(frame, b);
        QVERIFY(buffer.isEmpty());

        // No start byte at all: the buffer is emptied and nothing is taken.
        buffer = hex("0004ff");
        frame.clear();
        QVERIFY(takePacket(&buffer, &frame));
        QVERIFY(frame.isEmpty());
        QVERIFY(buffer.isEmpty());

        // Half a frame waits for the rest.
        for (qsizetype cut : {qsizetype(1), qsizetype(2), a.size() - 1}) {
            buffer = a.left(cut);
            QVERIFY(takePacket(&buffer, &frame));
            QVERIFY(frame.isEmpty());
            QCOMPARE(buffer, a.left(cut));
            buffer += a.mid(cut);
            QVERIFY(takePacket(&buffer, &frame));
            QCOMPARE(frame, a);
            frame.clear();
        }

        buffer = hex("77");
        removeGarbageAtFront(&buffer);
        QVERIFY(buffer.isEmpty());
        buffer = hex("0102");
        removeGarbageAtFront(&buffer);
        QCOMPARE(buffer, hex("0102"));
    }

    // Any flipped bit after the length field is caught and the frame dropped.
    void flippedBitFailsCheck()
    {
        const QByteArray frame = makePackets(encodeField(0x27, "1") + encodeField(0x13, "OK")).first();
        for (qsizetype byte = 3; byte < frame.size(); ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray buffer = frame;
                buffer[byte] = char(buffer.at(byte) ^ (1 << bit));
                QByteArray taken;
                QVERIFY2(!takePacket(&buffer, &taken), qPrintable(QStringLiteral("byte %1 bit %2").arg(byte).arg(bit)));
                QVERIFY(taken.isEmpty());
                QVERIFY(buffer.isEmpty());
            }
        }
    }

    void parseKinds()
    {
        QByteArray message = "partial";
        QVERIFY(!parsePacket(hex("0300000000"), &message));
        QCOMPARE(message, QByteArray("partial"));
        // A single frame discards what a part frame had started.
        QVERIFY(parsePacket(makePackets("abc").first(), &message));
        QCOMPARE(message, QByteArray("abc"));
    }
};

QTEST_GUILESS_MAIN(TestSmartSaleTlvRecord)
#include "tst_smartsaletlvrecord.moc"
