#include "services/device/NativeSerialPort.h"
#include "services/scanner/ComScannerDevice.h"
#include "support/TestSupport.h"

#include "SerialScannerPeer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Raw bytes, no terminator: the test says exactly what goes on the line.
bool sent(SerialScannerPeer &line, const QByteArray &bytes)
{
    line.write(bytes);
    return line.isValid();
}

// Bytes on the line the terminal's port has not read yet (the port's input queue).
int unreadBytes(const QString &port)
{
    const int fd = ::open(QFile::encodeName(port).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    int queued = -1;
    if (::ioctl(fd, TIOCINQ, &queued) != 0)
        queued = -1;
    ::close(fd);
    return queued;
}

QByteArrayList codes(const QSignalSpy &spy)
{
    QByteArrayList list;
    for (const QList<QVariant> &args : spy)
        list << args.first().toByteArray();
    return list;
}

QJsonObject settingsFor(const QString &port, const QString &scanTimeout = "0", bool constConnect = true,
                        const QString &pollMs = "1500")
{
    return {{"type", "com"},
            {"name", "COM"},
            {"port", port},
            {"baud_rate", "9600"},
            {"const_connect", constConnect},
            {"connect_timeout", pollMs},
            {"scan_timeout", scanTimeout}};
}

} // namespace

// The serial scanner over a real pseudo-terminal: chunks and bursts become
// codes, a port has one reader, and a polled port opens once it appears.
class TestComScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void settings_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("poll");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("constConnect");
        QTest::newRow("texts") << settingsFor("COM3", "100", false, "700") << 9600 << 700 << 100 << false;
        QTest::newRow("numbers are not read")
            << QJsonObject{{"baud_rate", 9600}, {"connect_timeout", 700}, {"scan_timeout", 100}} << 0 << 1500 << 0
            << false;
        // A poll period of 0 or less polls every 1500 ms rather than spinning.
        QTest::newRow("zero poll") << settingsFor("COM3", "x", false, "0") << 9600 << 1500 << 0 << false;
        QTest::newRow("negative poll") << settingsFor("COM3", "-1", false, "-20") << 9600 << 1500 << -1 << false;
        QTest::newRow("missing") << QJsonObject() << 0 << 1500 << 0 << false;
    }

    void settings()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(int, baud);
        QFETCH(int, poll);
        QFETCH(int, delay);
        QFETCH(bool, constConnect);
        ComScannerDevice device(settings);
        QCOMPARE(device.baudRate(), baud);
        QCOMPARE(device.pollPeriod(), poll);
        QCOMPARE(device.scanDelay(), delay);
        QCOMPARE(device.constConnect(), constConnect);
        QCOMPARE(device.actions().toInt(), int(IScannerDevice::NoAction));
        QVERIFY(!device.isConnected());
    }

    // Without a scan delay each chunk is a code, terminators kept.
    void eachChunkIsACode()
    {
        SerialScannerPeer line;
        QVERIFY(line.isValid());
        ComScannerDevice device(settingsFor(line.portPath()));
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        QVERIFY(device.connect());
        QVERIFY(device.isConnected());
        QVERIFY(!device.isPolling());
        QVERIFY(sent(line, "0104600000000001\x1D" "93ab\r\n"));
        QTRY_COMPARE(scans.size(), 1);
        QVERIFY(sent(line, "4600000000002"));
        QTRY_COMPARE(scans.size(), 2);
        QCOMPARE(codes(scans), QByteArrayList({"0104600000000001\x1D" "93ab\r\n", "4600000000002"}));
    }

    // With a scan delay, chunks read one by one within it are one code, the carriage return included.
    void aBurstIsOneCode()
    {
        SerialScannerPeer line;
        QVERIFY(line.isValid());
        // Longer than a loaded machine takes between two reads.
        ComScannerDevice device(settingsFor(line.portPath(), "1500"));
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        QVERIFY(device.connect());
        for (const QByteArray &chunk : {QByteArray("0104"), QByteArray("6000"), QByteArray("0001\r")}) {
            QVERIFY(sent(line, chunk));
            // Each chunk is read alone before the next goes on the line.
            QVERIFY(QTest::qWaitFor([&] { return unreadBytes(line.slavePath()) == 0; }, 30000));
        }
        QCOMPARE(scans.size(), 0);
        QTRY_COMPARE(scans.size(), 1);
        QCOMPARE(scans.first().first().toByteArray(), QByteArray("010460000001\r"));
        QTRY_COMPARE(scans.size(), 1);
    }

    // A second connect takes the port's one subscription, also from another device.
    void theLastConnectedDeviceReads()
    {
        SerialScannerPeer line;
        QVERIFY(line.isValid());
        ComScannerDevice first(settingsFor(line.portPath()));
        ComScannerDevice second(settingsFor(line.portPath()));
        QSignalSpy firstScans(&first, &IScannerDevice::textScanned);
        QSignalSpy secondScans(&second, &IScannerDevice::textScanned);
        QVERIFY(first.connect());
        // The port is open already: the hub refuses a second open, the subscription moves all the same.
        QVERIFY(!second.connect());
        QVERIFY(sent(line, "123"));
        QTRY_COMPARE(secondScans.size(), 1);
        // A later chunk on the line: once it is read, the first would have had the earlier one.
        QVERIFY(sent(line, "456"));
        QTRY_COMPARE(secondScans.size(), 2);
        QCOMPARE(firstScans.size(), 0);
    }

    // Polled: a missing port is no failure that stops it; it opens once it appears.
    void aPolledPortOpensWhenItAppears()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("ttyScanner");
        ComScannerDevice device(settingsFor(link, "0", false, "100"));
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        QVERIFY(!device.connect());
        QVERIFY(device.isPolling());
        QVERIFY(!device.isConnected());

        SerialScannerPeer line;
        QVERIFY(line.isValid());
        QVERIFY(line.linkTo(link));
        QTRY_VERIFY_WITH_TIMEOUT(device.isConnected(), 30000);
        QVERIFY(sent(line, "abc"));
        QTRY_COMPARE(scans.size(), 1);

        device.disconnect();
        QVERIFY(!device.isPolling());
        QVERIFY(!device.isConnected());
        QVERIFY(!NativeSerialPort::instance()->isOpen(link));
    }

    // Kept connected, a missing port stays closed and nobody polls.
    void aKeptConnectionDoesNotPoll()
    {
        ComScannerDevice device(settingsFor("/nonexistent/ttyScan0"));
        QVERIFY(!device.connect());
        QVERIFY(!device.isPolling());
    }

    void destructionFreesThePort()
    {
        SerialScannerPeer line;
        QVERIFY(line.isValid());
        {
            ComScannerDevice device(settingsFor(line.portPath()));
            QVERIFY(device.connect());
            QVERIFY(NativeSerialPort::instance()->isOpen(line.portPath()));
        }
        QVERIFY(!NativeSerialPort::instance()->isOpen(line.portPath()));
        // Nobody reads the line now; a new device can take it.
        ComScannerDevice next(settingsFor(line.portPath()));
        QVERIFY(next.connect());
    }

    // An error of the port reaches the operator as the hub words it.
    void portErrorsAreRelayed()
    {
        SerialScannerPeer line;
        QVERIFY(line.isValid());
        ComScannerDevice device(settingsFor(line.portPath()));
        QSignalSpy errors(&device, &IScannerDevice::error);
        QVERIFY(device.connect());
        line.vanish();
        QTRY_VERIFY(errors.size() >= 1);
        QVERIFY(!errors.first().first().toString().isEmpty());
    }
};

QTEST_MAIN(TestComScanner)
#include "tst_comscanner.moc"
