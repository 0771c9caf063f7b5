#include "support/QueuedTurns.h"
#include "PrinterStandin.h"
#include "services/devicesearch/DeviceSearcher.h"
#include "services/devicesearch/NetworkDeviceScanner.h"
#include "services/kkt/base/BluetoothDiscovery.h"
#include "support/Barriers.h"
#include "support/ClosedPort.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QThreadPool>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A Bluetooth search the test feeds by hand.
class FedDiscovery : public Kkt::BluetoothDiscovery
{
    Q_OBJECT
public:
    using Kkt::BluetoothDiscovery::BluetoothDiscovery;
    int starts = 0;
    int stops = 0;
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void feed(const QString &name, const QString &address) { Q_EMIT deviceDiscovered(name, address); }
};

QJsonObject loopback(const QString &ip, const QString &mask = QStringLiteral("255.255.255.255"))
{
    return {{QStringLiteral("name"), QStringLiteral("lo")}, {QStringLiteral("ip"), ip}, {QStringLiteral("mask"), mask}};
}

using TestSupport::closedPort;

QList<QJsonObject> devicesOf(const QSignalSpy &spy)
{
    QList<QJsonObject> devices;
    for (const QList<QVariant> &args : spy)
        devices << args.first().toJsonObject();
    return devices;
}

QJsonObject networkDevice(const QString &ip, int port, const QString &type)
{
    return {{QStringLiteral("ip"), ip},
            {QStringLiteral("port"), port},
            {QStringLiteral("macAddress"), QStringLiteral("48:00:44:44:66:55")},
            {QStringLiteral("type"), type},
            {QStringLiteral("connectionType"), QStringLiteral("ip")}};
}

} // namespace

// The search over loopback addresses only: listeners on free ports of
// 127.0.0.1, a closed port, and a listener whose queue is full as a silent
// address. Bluetooth devices are fed through the discovery interface.
class TestDeviceSearcher : public QObject
{
    Q_OBJECT
private:
    FedDiscovery *m_discovery = nullptr;

    std::unique_ptr<DeviceSearcher> searcher(const QJsonArray &interfaces, const QList<int> &ports, int chains,
                                             const DeviceTyped &typing = DeviceTyped())
    {
        auto s = std::make_unique<DeviceSearcher>();
        m_discovery = new FedDiscovery;
        s->setBluetoothDiscovery(m_discovery);
        s->setInterfaceSource([interfaces]() { return interfaces; });
        s->setPorts(ports);
        s->setChains(chains);
        s->setTyping(typing);
        return s;
    }

    // Runs one pass of the search to its end: true when it found a device.
    static bool passFinds(std::unique_ptr<DeviceSearcher> search)
    {
        QSignalSpy found(search.get(), &DeviceSearcher::deviceSearched);
        QSignalSpy finished(search.get(), &DeviceSearcher::finished);
        search->start();
        const bool ended = finished.wait(30000);
        search->stop();
        return ended && !found.isEmpty();
    }

private Q_SLOTS:
    // The default search: the device ports in kind order, the pool's thread
    // count as chains, and the fixed kind words.
    void defaults()
    {
        DeviceSearcher s;
        QCOMPARE(s.ports(), (QList<int>{5555, 555, 4778, 9100, 6001, 8888, 4001}));
        QCOMPARE(s.chains(), QThreadPool::globalInstance()->maxThreadCount());
        QCOMPARE(s.passIntervalMs(), 10000);
        QVERIFY(!s.isStart());
    }

    void kindWords_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("type");
        for (int port : {5555, 555, 4778})
            QTest::addRow("%d", port) << port << "Ккт";
        for (int port : {9100, 6001})
            QTest::addRow("%d", port) << port << "Принтер";
        for (int port : {8888, 4001})
            QTest::addRow("%d", port) << port << "Эквайринг";
        QTest::newRow("80") << 80 << "Неизвестное устройство";
    }
    void kindWords()
    {
        QFETCH(int, port);
        QFETCH(QString, type);
        const QJsonObject device = DeviceTyped().getInfoDevice(QHostAddress(QStringLiteral("192.168.1.50")), port);
        QCOMPARE(device, (QJsonObject{{"ip", "192.168.1.50"},
                                      {"port", port},
                                      {"macAddress", "48:00:44:44:66:55"},
                                      {"type", type}}));
    }

    // One device that accepts on two probed ports is reported once per port,
    // typed by each; a closed port and a second address that listens nowhere
    // report nothing. The next pass reports the same again.
    void reportsEveryAcceptedConnection()
    {
        QTcpServer kkt, printer;
        QVERIFY(kkt.listen(QHostAddress::LocalHost));
        QVERIFY(printer.listen(QHostAddress::LocalHost));
        const int kktPort = kkt.serverPort(), printerPort = printer.serverPort(), closed = closedPort();
        const DeviceTyped typing({{QStringLiteral("Ккт"), {kktPort}}, {QStringLiteral("Принтер"), {printerPort}}});
        auto s = searcher({loopback("127.0.0.1"), loopback("127.0.0.2")}, {kktPort, closed, printerPort}, 2, typing);
        QSignalSpy found(s.get(), &DeviceSearcher::deviceSearched);
        QSignalSpy finished(s.get(), &DeviceSearcher::finished);
        QSignalSpy started(s.get(), &DeviceSearcher::started);
        QSignalSpy changed(s.get(), &DeviceSearcher::isStartChanged);

        s->start();
        QVERIFY(s->isStart());
        QCOMPARE(started.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_discovery->starts, 1);
        QVERIFY(finished.wait(30000));
        const QList<QJsonObject> devices = devicesOf(found);
        QCOMPARE(devices, (QList<QJsonObject>{networkDevice("127.0.0.1", kktPort, "Ккт"),
                                              networkDevice("127.0.0.1", printerPort, "Принтер")}));
        QVERIFY(devices.first().value("port").isDouble());
        // What the chains' last probes left queued has run.
        QVERIFY(TestSupport::settleTurns());
        QCOMPARE(finished.size(), 1);
        // finished does not stop the search; the owner does, then starts again.
        QVERIFY(s->isStart());
        s->stop();
        QCOMPARE(m_discovery->stops, 1);
        found.clear();
        s->start();
        QVERIFY(finished.wait(30000));
        QCOMPARE(devicesOf(found).size(), 2);
        QCOMPARE(m_discovery->starts, 2);
        s->stop();
    }

    // An address that neither accepts nor refuses ends its probe at the
    // time-out, no sooner, and the chain goes on to the next target.
    void silentAddressTimesOut()
    {
        PrinterStandin silent;
        QVERIFY(silent.listen());
        if (!silent.stall())
            QSKIP("the listen queue cannot be filled here");
        QTcpServer after;
        QVERIFY(after.listen(QHostAddress::LocalHost));
        auto s = searcher({loopback("127.0.0.1")}, {silent.port(), after.serverPort()}, 1);
        QSignalSpy found(s.get(), &DeviceSearcher::deviceSearched);
        QSignalSpy finished(s.get(), &DeviceSearcher::finished);
        // The probe's timer, coarse, may run out 5 % early.
        TestSupport::ReferenceTimer timeout(NetworkDeviceScanner::defaultTimeoutMs * 9 / 10);
        connect(s.get(), &DeviceSearcher::finished, this, [&timeout] { timeout.mark(); });
        s->start();
        QVERIFY(finished.wait(30000));
        QVERIFY(timeout.firedBeforeMark());
        QCOMPARE(devicesOf(found), (QList<QJsonObject>{networkDevice("127.0.0.1", after.serverPort(), "Неизвестное устройство")}));
        s->stop();
    }

    // More chains than addresses: the chains without addresses finish at
    // once, and the pass ends once, when the busy ones are done.
    void chainsWithoutAddresses()
    {
        // The port the listener got on 127.0.0.3 is held on the other two addresses, so
        // that no other test's listener there answers the search.
        QTcpServer listener;
        TestSupport::HeldPort first(0x7f000001), second(0x7f000002);
        QVERIFY(QTest::qWaitFor([&]() {
            listener.close();
            return listener.listen(QHostAddress(QStringLiteral("127.0.0.3")))
                   && first.hold(listener.serverPort()) && second.hold(listener.serverPort());
        }, 30000));
        auto s = searcher({loopback("127.0.0.1"), loopback("127.0.0.2"), loopback("127.0.0.3")},
                          {listener.serverPort()}, 8);
        QSignalSpy found(s.get(), &DeviceSearcher::deviceSearched);
        QSignalSpy finished(s.get(), &DeviceSearcher::finished);
        s->start();
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait(30000));
        QVERIFY(TestSupport::settleTurns());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(devicesOf(found), (QList<QJsonObject>{networkDevice("127.0.0.3", listener.serverPort(), "Неизвестное устройство")}));
        s->stop();
    }

    // stop() in mid-pass: nothing more of that pass arrives, not even from a
    // probe that was about to succeed; the range is emptied.
    void stopSilencesThePass()
    {
        PrinterStandin silent;
        QVERIFY(silent.listen());
        if (!silent.stall())
            QSKIP("the listen queue cannot be filled here");
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        auto s = searcher({loopback("127.0.0.1")}, {silent.port(), listener.serverPort()}, 1);
        QSignalSpy found(s.get(), &DeviceSearcher::deviceSearched);
        QSignalSpy finished(s.get(), &DeviceSearcher::finished);
        QSignalSpy stopped(s.get(), &DeviceSearcher::stopped);
        QSignalSpy changed(s.get(), &DeviceSearcher::isStartChanged);
        // The first probe, to the silent address, is under way from start on.
        s->start();
        s->stop();
        QVERIFY(!s->isStart());
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(changed.size(), 2);
        QVERIFY(s->range().isEmpty());
        // The same pass searched again: once its silent probe has timed out and the listener
        // is found, the stopped pass would have reported it too.
        QVERIFY(passFinds(searcher({loopback("127.0.0.1")}, {silent.port(), listener.serverPort()}, 1)));
        QCOMPARE(found.size(), 0);
        QCOMPARE(finished.size(), 0);

        // A connection that succeeds in the same turn as the stop is not reported either.
        auto quick = searcher({loopback("127.0.0.1")}, {listener.serverPort()}, 1);
        QSignalSpy quickFound(quick.get(), &DeviceSearcher::deviceSearched);
        quick->start();
        quick->stop();
        QVERIFY(passFinds(searcher({loopback("127.0.0.1")}, {listener.serverPort()}, 1)));
        QCOMPARE(quickFound.size(), 0);
    }

    // The owner restarts the search from inside the finished notification of
    // the pass's last chain: pass after pass, each reporting the device again.
    void restartsFromFinished()
    {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        auto s = searcher({loopback("127.0.0.1")}, {listener.serverPort(), closedPort()}, 2);
        QSignalSpy found(s.get(), &DeviceSearcher::deviceSearched);
        int passes = 0;
        DeviceSearcher *raw = s.get();
        connect(raw, &DeviceSearcher::finished, raw, [raw, &passes]() {
            ++passes;
            raw->stop();
            if (passes < 3)
                raw->start();
        });
        s->start();
        QTRY_COMPARE_WITH_TIMEOUT(passes, 3, 30000);
        QCOMPARE(found.size(), 3);
        QVERIFY(!s->isStart());
    }

    // Restarted pass after pass as the owner does, a search over one printer
    // starts a pass no sooner than the interval after the one before: one
    // connection to the printer's port per interval, however quick a pass is.
    // Told by order: pass n starts after a reference of n intervals, started before the first.
    void passesAreSpaced()
    {
        PrinterStandin printer;
        QVERIFY(printer.listen());
        auto s = searcher({loopback("127.0.0.1")}, {printer.port()}, 1);
        const int interval = 400;
        constexpr int kPasses = 4;
        s->setPassIntervalMs(interval);
        DeviceSearcher *raw = s.get();
        connect(raw, &DeviceSearcher::finished, raw, &DeviceSearcher::restart);
        std::vector<std::unique_ptr<TestSupport::ReferenceTimer>> intervals;
        for (int n = 1; n < kPasses; ++n)
            intervals.push_back(std::make_unique<TestSupport::ReferenceTimer>(n * interval));
        int starts = 0;
        connect(raw, &DeviceSearcher::started, raw, [&] {
            if (starts > 0 && starts < kPasses)
                intervals.at(starts - 1)->mark();
            ++starts;
        });
        s->start();
        QTRY_VERIFY_WITH_TIMEOUT(starts >= kPasses, 30000);
        for (int n = 1; n < kPasses; ++n)
            QVERIFY2(intervals.at(n - 1)->firedBeforeMark(), qPrintable(QStringLiteral("pass %1").arg(n)));
        QTRY_VERIFY_WITH_TIMEOUT(printer.connectionCount() >= 4, 30000);
        // Each pass knocks once: no more connections than passes.
        QVERIFY(printer.connectionCount() <= starts);

        // Stopped while the next pass waits for its turn: none comes.
        QTRY_VERIFY_WITH_TIMEOUT(!raw->isStart(), 30000);
        const int passes = starts;
        s->stop();
        // A search spaced the same way, started now, starts its second pass no sooner than
        // the stopped one's next would have.
        auto later = searcher({loopback("127.0.0.1")}, {printer.port()}, 1);
        later->setPassIntervalMs(interval);
        connect(later.get(), &DeviceSearcher::finished, later.get(), &DeviceSearcher::restart);
        QSignalSpy laterStarts(later.get(), &DeviceSearcher::started);
        later->start();
        QTRY_VERIFY_WITH_TIMEOUT(laterStarts.size() >= 2, 30000);
        later->stop();
        QCOMPARE(starts, passes);
        QVERIFY(!s->isStart());
    }

    // Nothing to probe: start emits nothing and leaves the search stopped;
    // stop while stopped does nothing.
    void idleCalls()
    {
        auto s = searcher({}, {closedPort()}, 4);
        QSignalSpy started(s.get(), &DeviceSearcher::started);
        QSignalSpy stopped(s.get(), &DeviceSearcher::stopped);
        QSignalSpy changed(s.get(), &DeviceSearcher::isStartChanged);
        s->stop();
        s->start();
        QVERIFY(!s->isStart());
        s->stop();
        QCOMPARE(started.size() + stopped.size() + changed.size(), 0);
        QCOMPARE(m_discovery->starts + m_discovery->stops, 0);
    }

    // Bluetooth devices are reported with their address and no network members.
    void bluetoothDevices()
    {
        auto s = searcher({loopback("127.0.0.1")}, {closedPort()}, 1);
        QSignalSpy found(s.get(), &DeviceSearcher::deviceSearched);
        s->start();
        QCOMPARE(m_discovery->starts, 1);
        m_discovery->feed(QStringLiteral("Сканер"), QStringLiteral("00:11:22:33:44:55"));
        m_discovery->feed(QString(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
        const auto bluetooth = [](const QString &mac) {
            return QJsonObject{{"ip", ""}, {"port", ""}, {"macAddress", mac}, {"type", "undefined"}, {"connectionType", "bluetooth"}};
        };
        QCOMPARE(devicesOf(found), (QList<QJsonObject>{bluetooth("00:11:22:33:44:55"), bluetooth("AA:BB:CC:DD:EE:FF")}));
        QVERIFY(found.first().first().toJsonObject().value("port").isString());
        s->stop();
        QCOMPARE(m_discovery->stops, 1);
    }
};

QTEST_GUILESS_MAIN(TestDeviceSearcher)
#include "tst_devicesearcher.moc"
