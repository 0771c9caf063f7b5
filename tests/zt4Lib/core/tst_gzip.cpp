#include "core/Gzip.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bytes that deflate does not shrink much, so the packed form spans several chunks.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(1189);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

QByteArray jsonBody()
{
    QByteArray body = R"({"table":"menu","rows":[)";
    for (int i = 0; i < 2000; ++i)
        body += QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"name":"Борщ )" + QByteArray::number(i) + "\"},";
    body.chop(1);
    body += "]}";
    return body;
}

} // namespace

class TestGzip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("level");
        QTest::newRow("abc") << QByteArray("abc") << -1;
        QTest::newRow("nothing") << QByteArray() << -1;
        QTest::newRow("100 KiB of zeros") << QByteArray(100 * 1024, '\0') << -1;
        QTest::newRow("json, stored") << jsonBody() << 0;
        QTest::newRow("json, best") << jsonBody() << 9;
        QTest::newRow("noise across chunks") << noise(200 * 1024) << 6;
        QTest::newRow("level out of range") << jsonBody() << 42;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, level);
        const QByteArray packed = Gzip::compress(plain, level);
        QVERIFY(packed.startsWith("\x1f\x8b"));
        bool ok = false;
        const QByteArray unpacked = Gzip::decompress(packed, &ok);
        QVERIFY(ok);
        QCOMPARE(unpacked.size(), plain.size());
        QCOMPARE(unpacked, plain);
    }

    void levelIsApplied()
    {
        const QByteArray body = jsonBody();
        const QByteArray stored = Gzip::compress(body, 0);
        const QByteArray best = Gzip::compress(body, 9);
        QVERIFY(stored.size() > body.size());
        QVERIFY(best.size() < body.size() / 4);
        QCOMPARE(Gzip::compress(body, 42), Gzip::compress(body));
    }

    // A body packed by another producer, as the back office sends it.
    void unpacksSystemGzip()
    {
        const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
        if (gzip.isEmpty())
            QSKIP("gzip is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray body = jsonBody() + noise(64 * 1024);
        QFile file(dir.filePath(QStringLiteral("answer.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();

        QProcess process;
        process.start(gzip, {QStringLiteral("-c"), QStringLiteral("-9"), file.fileName()});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray packed = process.readAllStandardOutput();

        bool ok = false;
        QCOMPARE(Gzip::decompress(packed, &ok), body);
        QVERIFY(ok);

        // gzip(1) reads our output too
        QFile ours(dir.filePath(QStringLiteral("ours.gz")));
        QVERIFY(ours.open(QIODevice::WriteOnly));
        ours.write(Gzip::compress(body));
        ours.close();
        process.start(gzip, {QStringLiteral("-dc"), ours.fileName()});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), body);
    }

    void rejectsDamagedInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        const QByteArray packed = Gzip::compress(jsonBody());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("four bytes") << packed.left(4);
        QTest::newRow("plain json") << QByteArray(R"({"status":"ok","rows":[]})");
        QTest::newRow("header only") << packed.left(10);
        QTest::newRow("cut in the middle") << packed.left(packed.size() / 2);
        QTest::newRow("cut before the trailer") << packed.left(packed.size() - 8);
        QTest::newRow("cut inside the trailer") << packed.left(packed.size() - 3);
        QByteArray crc = packed;
        crc[crc.size() - 6] = char(crc.at(crc.size() - 6) ^ 0x55);
        QTest::newRow("wrong checksum") << crc;
        QByteArray length = packed;
        length[length.size() - 1] = char(length.at(length.size() - 1) ^ 0x01);
        QTest::newRow("wrong length") << length;
        QByteArray data = packed;
        data[data.size() / 2] = char(data.at(data.size() / 2) ^ 0xff);
        QTest::newRow("damaged data") << data;
        QByteArray magic = packed;
        magic[0] = 'x';
        QTest::newRow("wrong magic") << magic;
        QTest::newRow("zlib wrapper, not gzip") << qCompress(jsonBody()).mid(4);
        QTest::newRow("garbage after the trailer") << packed + QByteArray("garbage");
        QTest::newRow("second member cut short") << packed + Gzip::compress("tail").left(12);
    }
    void rejectsDamagedInput()
    {
        QFETCH(QByteArray, input);
        bool ok = true;
        QCOMPARE(Gzip::decompress(input, &ok), QByteArray());
        QVERIFY(!ok);
    }

    void emptyStreamIsNotAFailure()
    {
        bool ok = false;
        QCOMPARE(Gzip::decompress(Gzip::compress(QByteArray()), &ok), QByteArray());
        QVERIFY(ok);
    }

    // RFC 1952 allows members one after another; all of them are the body.
    void concatenatedMembers()
    {
        const QByteArray first = jsonBody();
        const QByteArray second = noise(20000);
        bool ok = false;
        QCOMPARE(Gzip::decompress(Gzip::compress(first) + Gzip::compress(second), &ok), first + second);
        QVERIFY(ok);
    }
};

QTEST_GUILESS_MAIN(TestGzip)
#include "tst_gzip.moc"
