#include "services/device/NativeSerialPort.h"

#include "PtyPeer.h"
#include "services/device/DesktopSerialPort.h"

#include <QSignalSpy>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTemporaryDir>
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

    PtyPair() { PtyPeer::openRawPair(master, slave, slavePath); }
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
        QVERIFY(QTest::qWaitFor([&] { atDevice += pty.readMaster(); return atDevice.size() >= toDevice.size(); }, 30000));
        QCOMPARE(atDevice, toDevice);

        const QByteArray fromDevice = QByteArray::fromHex("06041500ff");
        pty.writeMaster(fromDevice);
        QVERIFY(QTest::qWaitFor([&] { return reader.received.size() >= fromDevice.size(); }, 30000));
        QCOMPARE(reader.received, fromDevice);
        QVERIFY(other.received.isEmpty());

        // Closing removes the subscriber: a new one may take the port.
        hub->close(pty.slavePath);
        QVERIFY(!hub->isOpen(pty.slavePath));
        QVERIFY(!hub->hasSubscriber(pty.slavePath));
        QVERIFY(hub->open(pty.slavePath, 9600));
        QVERIFY(hub->subscribe(pty.slavePath, &other, &Reader::onRead, &Reader::onError));
        pty.writeMaster("x");
        QVERIFY(QTest::qWaitFor([&] { return !other.received.isEmpty(); }, 30000));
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
        // Read by the hub: a call to the gone subscriber would have been made by now.
        QVERIFY(QTest::qWaitFor([&] { return hub->readLast(pty.slavePath) == "data"; }, 30000));
        hub->close(pty.slavePath);
    }
    // A name the hub holds open answers false on a second open; the first
    // port keeps delivering to its subscriber.
    void secondOpenFailsWhileFirstDelivers()
    {
        PtyPeer peer;
        QVERIFY(peer.isValid());
        NativeSerialPort *hub = NativeSerialPort::instance();
        Reader reader;
        // Subscribing before the port opens is enough.
        QVERIFY(hub->subscribe(peer.portPath(), &reader, &Reader::onRead, &Reader::onError));
        QVERIFY(hub->open(peer.portPath(), 9600));
        QVERIFY(!hub->open(peer.portPath(), 115200));
        QVERIFY(hub->isOpen(peer.portPath()));
        peer.write("first");
        QVERIFY(QTest::qWaitFor([&] { return reader.received == "first"; }, 30000));
        hub->write(peer.portPath(), "to device");
        QVERIFY(peer.waitForReceived(9));
        QCOMPARE(peer.received(), QByteArray("to device"));
        QVERIFY(reader.errors.isEmpty());
        hub->close(peer.portPath());
    }

    // Bytes on a port nobody subscribed are dropped but readLast holds the
    // last chunk; close drops it and the subscription with it.
    void unsubscribedBytesReachOnlyReadLast()
    {
        PtyPeer peer;
        NativeSerialPort *hub = NativeSerialPort::instance();
        QVERIFY(hub->open(peer.portPath(), 9600));
        QCOMPARE(hub->readLast(peer.portPath()), QByteArray());
        peer.write("nobody");
        QVERIFY(QTest::qWaitFor([&] { return hub->readLast(peer.portPath()) == "nobody"; }, 30000));

        QByteArray viaCallback;
        QVERIFY(hub->subscribe(peer.portPath(), [&](const QByteArray &b) { viaCallback += b; }, {}));
        peer.write("abc");
        QVERIFY(QTest::qWaitFor([&] { return viaCallback == "abc"; }, 30000));
        QCOMPARE(hub->readLast(peer.portPath()), QByteArray("abc"));

        // Unsubscribed: the port still reads, the callback hears nothing more.
        hub->unsubscribe(peer.portPath());
        hub->unsubscribe(peer.portPath());
        peer.write("later");
        QVERIFY(QTest::qWaitFor([&] { return hub->readLast(peer.portPath()) == "later"; }, 30000));
        QCOMPARE(viaCallback, QByteArray("abc"));

        hub->close(peer.portPath());
        QCOMPARE(hub->readLast(peer.portPath()), QByteArray());
        QVERIFY(!hub->isOpen(peer.portPath()));
    }

    // close of a name never opened still ends its subscription; write to it
    // sends nothing.
    void closeEndsSubscriptionOfNeverOpenedName()
    {
        PtyPeer peer;
        NativeSerialPort *hub = NativeSerialPort::instance();
        Reader reader;
        QVERIFY(hub->subscribe(peer.portPath(), &reader, &Reader::onRead, &Reader::onError));
        hub->write(peer.portPath(), "lost");
        hub->close(peer.portPath());
        QVERIFY(!hub->hasSubscriber(peer.portPath()));
        QVERIFY(hub->open(peer.portPath(), 9600));
        peer.write("unheard");
        QVERIFY(QTest::qWaitFor([&] { return hub->readLast(peer.portPath()) == "unheard"; }, 30000));
        QVERIFY(reader.received.isEmpty());
        QCOMPARE(peer.received(), QByteArray());
        hub->close(peer.portPath());
    }

    // The far end goes: one error reaches the subscriber, the port closes, the
    // subscriber stays for the port's next opening.
    void vanishedPeerGivesOneError()
    {
        auto peer = std::make_unique<PtyPeer>();
        const QString name = peer->portPath();
        NativeSerialPort *hub = NativeSerialPort::instance();
        Reader reader;
        QVERIFY(hub->subscribe(name, &reader, &Reader::onRead, &Reader::onError));
        QVERIFY(hub->open(name, 9600));
        peer->vanish();
        QVERIFY(QTest::qWaitFor([&] { return !reader.errors.isEmpty(); }, 30000));
        QTRY_COMPARE(reader.errors.size(), 1);
        QVERIFY(!hub->isOpen(name));
        QVERIFY(hub->hasSubscriber(name));
        hub->close(name);
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QStringLiteral("Нет ошибок");
        QTest::newRow("not found") << 1 << QStringLiteral("Устройство не найдено");
        QTest::newRow("permission") << 2 << QStringLiteral("Нет прав");
        QTest::newRow("open") << 3 << QStringLiteral("Ошибка при открытии порта");
        QTest::newRow("write") << 4 << QStringLiteral("Ошибка записи");
        QTest::newRow("read") << 5 << QStringLiteral("Ошибка чтения");
        QTest::newRow("resource") << 6 << QStringLiteral("Ресурс не найден");
        QTest::newRow("unsupported") << 7 << QStringLiteral("Неподдерживаемая операция");
        QTest::newRow("unknown") << 8 << QStringLiteral("Неизвестная ошибка");
        QTest::newRow("timeout") << 9 << QStringLiteral("Время вышло");
        QTest::newRow("not open") << 10 << QStringLiteral("Неудалось открыть порт");
        QTest::newRow("beyond the table") << 11 << QStringLiteral("Неизвестная ошибка");
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        DesktopSerialPort port;
        QCOMPARE(port.errorToText(code), text);
    }

    // Pseudo-terminals are never enumerated: the paths in ZT4_SERIAL_PORTS
    // follow the machine's ports, once each.
    void availablePortsAddsConfiguredPaths()
    {
        const QStringList machine = NativeSerialPort::availablePorts();
        qputenv("ZT4_SERIAL_PORTS", "/tmp/zt4-a::/tmp/zt4-b:/tmp/zt4-a");
        const QStringList listed = NativeSerialPort::availablePorts();
        qunsetenv("ZT4_SERIAL_PORTS");
        QCOMPARE(listed, (machine + QStringList{QStringLiteral("/tmp/zt4-a"), QStringLiteral("/tmp/zt4-b")}));
        QCOMPARE(NativeSerialPort::availablePorts(), machine);
    }

    // A stable link to the slave opens like the slave itself.
    void stableLinkOpens()
    {
        QTemporaryDir dir;
        PtyPeer peer;
        QVERIFY(peer.linkTo(dir.filePath(QStringLiteral("scale"))));
        NativeSerialPort *hub = NativeSerialPort::instance();
        QVERIFY(hub->open(peer.portPath(), 9600));
        hub->write(peer.portPath(), "ping");
        QVERIFY(peer.waitForReceived(4));
        hub->close(peer.portPath());
    }
};

QTEST_MAIN(TestNativeSerialPort)
#include "tst_nativeserialport.moc"
