#include "services/device/NativeSerialPort.h"

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The far end of a serial line: the master side of a pseudo-terminal pair.
struct PtyPair
{
    int master = -1;
    int slave = -1;
    QString slavePath;

    PtyPair()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        slavePath = QString::fromLocal8Bit(name);
    }
    ~PtyPair()
    {
        ::close(master);
        ::close(slave);
    }
    QByteArray readMaster()
    {
        char chunk[256];
        QByteArray out;
        ssize_t got = 0;
        while ((got = ::read(master, chunk, sizeof chunk)) > 0)
            out.append(chunk, got);
        return out;
    }
    void writeMaster(const QByteArray &bytes) { QVERIFY(::write(master, bytes.constData(), size_t(bytes.size())) == bytes.size()); }
};

class Reader : public QObject
{
    Q_OBJECT
public:
    QByteArray received;
    QStringList errors;
    void onRead(const QByteArray &bytes) { received += bytes; }
    void onError(const QString &text) { errors << text; }
};

} // namespace

// The serial-port hub over a pseudo-terminal pair opened by its full path.
class TestNativeSerialPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instanceIsOne()
    {
        QCOMPARE(NativeSerialPort::instance(), NativeSerialPort::instance());
        // Listing never lists a pseudo-terminal; it must still answer.
        const QStringList ports = NativeSerialPort::availablePorts();
        for (const QString &port : ports)
            QVERIFY(!port.isEmpty());
    }

    void readWriteThroughSubscriber()
    {
        PtyPair pty;
        QVERIFY(!pty.slavePath.isEmpty());
        NativeSerialPort *hub = NativeSerialPort::instance();
        QVERIFY(!hub->isOpen(pty.slavePath));
        QVERIFY(hub->open(pty.slavePath, 115200));
        QVERIFY(hub->isOpen(pty.slavePath));

        Reader reader;
        QVERIFY(hub->subscribe(pty.slavePath, &reader, &Reader::onRead, &Reader::onError));
        Reader other;
        QVERIFY(!hub->subscribe(pty.slavePath, &other, &Reader::onRead, &Reader::onError));

        const QByteArray toDevice = QByteArray::fromHex("0206000102030405ff00");
        hub->write(pty.slavePath, toDevice);
        QByteArray atDevice;
        QVERIFY(QTest::qWaitFor([&] { atDevice += pty.readMaster(); return atDevice.size() >= toDevice.size(); }, 3000));
        QCOMPARE(atDevice, toDevice);

        const QByteArray fromDevice = QByteArray::fromHex("06041500ff");
        pty.writeMaster(fromDevice);
        QVERIFY(QTest::qWaitFor([&] { return reader.received.size() >= fromDevice.size(); }, 3000));
        QCOMPARE(reader.received, fromDevice);
        QVERIFY(other.received.isEmpty());

        // Closing removes the subscriber: a new one may take the port.
        hub->close(pty.slavePath);
        QVERIFY(!hub->isOpen(pty.slavePath));
        QVERIFY(!hub->hasSubscriber(pty.slavePath));
        QVERIFY(hub->open(pty.slavePath, 9600));
        QVERIFY(hub->subscribe(pty.slavePath, &other, &Reader::onRead, &Reader::onError));
        pty.writeMaster("x");
        QVERIFY(QTest::qWaitFor([&] { return !other.received.isEmpty(); }, 3000));
        QCOMPARE(reader.received, fromDevice);
        hub->close(pty.slavePath);
    }

    void portThatDoesNotExist()
    {
        NativeSerialPort *hub = NativeSerialPort::instance();
        QVERIFY(!hub->open(QStringLiteral("/nonexistent/ttyZT"), 115200));
        QVERIFY(!hub->isOpen(QStringLiteral("/nonexistent/ttyZT")));
        // Writing to a port that is not open does nothing.
        hub->write(QStringLiteral("/nonexistent/ttyZT"), "abc");
    }

    // A subscriber that goes away is not called again.
    void subscriberObjectGone()
    {
        PtyPair pty;
        NativeSerialPort *hub = NativeSerialPort::instance();
        QVERIFY(hub->open(pty.slavePath, 115200));
        auto reader = std::make_unique<Reader>();
        QVERIFY(hub->subscribe(pty.slavePath, reader.get(), &Reader::onRead, &Reader::onError));
        reader.reset();
        pty.writeMaster("data");
        QTest::qWait(100);
        hub->close(pty.slavePath);
    }
};

QTEST_MAIN(TestNativeSerialPort)
#include "tst_nativeserialport.moc"
