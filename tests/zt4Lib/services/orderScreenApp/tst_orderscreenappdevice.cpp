#include "CustomerDisplayStandin.h"
#include "services/orderScreenApp/OrderScreenAppDevice.h"
#include "support/Barriers.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QJsonObject at(const QString &ip)
{
    return {{QStringLiteral("ip_address"), ip}};
}

} // namespace

// One customer display: its row and JSON, its URL, and its connection against
// a display application on a loopback address of the test's own.
class TestOrderScreenAppDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // A new display: absent fields are NULL in the row and null in the JSON,
    // but the creation and update times stay numbers; "data" is indented JSON text.
    void rowAndJsonOfANewDisplay()
    {
        OrderScreenAppDevice device(at(QStringLiteral("10.0.0.5")));
        device.uuid = QStringLiteral("d-1");
        device.data = at(QStringLiteral("10.0.0.5"));
        QCOMPARE(device.ipAddress, QStringLiteral("10.0.0.5"));
        QCOMPARE(device.port, 30058);
        QCOMPARE(device.tableName(), QStringLiteral("order_screen_app"));
        QCOMPARE(device.columns(), QStringList({"uuid", "name", "data", "terminal_user_id", "created_by", "created_at",
                                                "updated_at", "deleted_at"}));
        const QString indented = QStringLiteral("{\n    \"ip_address\": \"10.0.0.5\"\n}\n");
        const QVariantList row = device.toRow();
        QCOMPARE(row.size(), 8);
        QCOMPARE(row.at(0).toString(), QStringLiteral("d-1"));
        QVERIFY(row.at(1).isNull());
        QCOMPARE(row.at(2).toString(), indented);
        for (int column : {3, 4, 5, 6, 7})
            QVERIFY2(row.at(column).isNull(), qPrintable(device.columns().at(column)));

        const QJsonObject json = device.toJson();
        QCOMPARE(json.value("uuid").toString(), QStringLiteral("d-1"));
        for (const char *key : {"name", "terminal_user_id", "created_by", "deleted_at"})
            QVERIFY2(json.value(QLatin1String(key)).isNull(), key);
        QVERIFY(json.value("created_at").isDouble());
        QVERIFY(json.value("updated_at").isDouble());
        QCOMPARE(json.value("created_at").toInteger(), 0);
        QVERIFY(json.value("data").isString());
        QCOMPARE(json.value("data").toString(), indented);

        // An empty name is stored as text; only a null one is NULL.
        device.name = QStringLiteral("");
        QVERIFY(!device.toRow().at(1).isNull());
        // A null uuid still binds as text, so the key is never NULL.
        device.uuid = QString();
        QVERIFY(!device.toRow().at(0).isNull());
    }

    // fromJson reads what toJson wrote, "data" as text or as an object; neither touches the address.
    void jsonRoundTrip_data()
    {
        QTest::addColumn<bool>("dataAsText");
        QTest::newRow("data as JSON text") << true;
        QTest::newRow("data as object") << false;
    }
    void jsonRoundTrip()
    {
        QFETCH(bool, dataAsText);
        OrderScreenAppDevice source(at(QStringLiteral("192.168.1.20")));
        source.uuid = QStringLiteral("d-2");
        source.name = QStringLiteral("Экран");
        source.data = at(QStringLiteral("192.168.1.20"));
        source.terminal_user_id = 7;
        source.created_by = 3;
        source.created_at = 1700000000;
        source.updated_at = 1700000100;
        source.deleted_at = 1700000200;
        QJsonObject json = source.toJson();
        if (!dataAsText)
            json.insert("data", source.data);

        OrderScreenAppDevice copy(at(QStringLiteral("10.9.9.9")));
        copy.fromJson(json);
        QCOMPARE(copy.uuid, source.uuid);
        QCOMPARE(copy.name, source.name);
        QCOMPARE(copy.data, source.data);
        QCOMPARE(copy.terminal_user_id, 7);
        QCOMPARE(copy.created_by, 3);
        QCOMPARE(copy.created_at, 1700000000);
        QCOMPARE(copy.updated_at, 1700000100);
        QCOMPARE(copy.deleted_at, 1700000200);
        QCOMPARE(copy.ipAddress, QStringLiteral("10.9.9.9"));
        QCOMPARE(copy.toJson(), source.toJson());

        // Text that is no object gives an empty object.
        json.insert("data", QStringLiteral("[1, 2]"));
        copy.fromJson(json);
        QVERIFY(copy.data.isEmpty());
    }

    // The address is only ever the URL's host: text that is no host leaves
    // the host empty (the attempt then fails) and never adds a path, a user
    // or another port.
    void url_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("url");
        QTest::newRow("IPv4") << "192.168.0.10" << "ws://192.168.0.10:30058";
        QTest::newRow("IPv6") << "fe80::1" << "ws://[fe80::1]:30058";
        QTest::newRow("loopback") << "127.0.0.1" << "ws://127.0.0.1:30058";
        QTest::newRow("path") << "10.0.0.1/admin" << "ws://:30058";
        QTest::newRow("user") << "evil@10.0.0.1" << "ws://:30058";
        QTest::newRow("port") << "10.0.0.1:80" << "ws://:30058";
        QTest::newRow("query") << "10.0.0.1?x=1" << "ws://:30058";
    }
    void url()
    {
        QFETCH(QString, ip);
        QFETCH(QString, url);
        OrderScreenAppDevice device(at(ip));
        const QUrl built = device.url();
        QCOMPARE(built.toString(), url);
        QCOMPARE(built.port(), 30058);
        QVERIFY(built.path().isEmpty());
        QVERIFY(built.userInfo().isEmpty());
        QVERIFY(!built.hasQuery());
    }

    // A "port" in the settings moves the connection off 30058; one out of range keeps it.
    void portFromSettings_data()
    {
        QTest::addColumn<QJsonValue>("port");
        QTest::addColumn<int>("expected");
        QTest::newRow("named") << QJsonValue(30059) << 30059;
        QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << 30058;
        QTest::newRow("zero") << QJsonValue(0) << 30058;
        QTest::newRow("too big") << QJsonValue(70000) << 30058;
    }
    void portFromSettings()
    {
        QFETCH(QJsonValue, port);
        QFETCH(int, expected);
        QJsonObject settings = at(QStringLiteral("127.0.0.1"));
        if (!port.isUndefined())
            settings.insert(QStringLiteral("port"), port);
        OrderScreenAppDevice device(settings);
        QCOMPARE(device.url().port(), expected);
    }

    // An address that is no IP literal (a host name, a path): never connected,
    // never looked up, and said in the log; the row stays as it is.
    void addressThatIsNoIpIsNotConnected_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::newRow("path") << "127.0.0.1/x";
        QTest::newRow("localhost") << "localhost";
        QTest::newRow("host name") << "display.example";
    }
    void addressThatIsNoIpIsNotConnected()
    {
        QFETCH(QString, ip);
        OrderScreenAppDevice device(at(ip));
        QSignalSpy failed(&device, &OrderScreenAppDevice::failedConnection);
        TestSupport::LogCapture log;
        device.connectToServer();
        const auto warnings = log.lines(Logger::Warning);
        QVERIFY(std::any_of(warnings.cbegin(), warnings.cend(),
                            [](const auto &line) { return line.text.contains(QStringLiteral("is not an IP address")); }));
        QCOMPARE(device.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!device.isRetrying());
        QCOMPARE(device.ipAddress, ip);
    }

    // What a display sends is never read: a small message leaves the connection
    // up, one above 64 KiB closes it before it is held.
    void displayThatTalksBack()
    {
        CustomerDisplayStandin display;
        QVERIFY(display.listenOnRandomLoopback());
        OrderScreenAppDevice device(at(display.address().toString()));
        QSignalSpy changed(&device, &OrderScreenAppDevice::isConnectedChanged);
        device.connectToServer();
        QTRY_COMPARE(changed.size(), 1);
        display.sendToAll(QByteArray(100, 'x'));
        device.sendMessage(QByteArrayLiteral("{\"path\":\"x\",\"content\":{}}"));
        QTRY_COMPARE(display.messages().size(), 1);
        QVERIFY(device.isConnected());

        display.setMode(CustomerDisplayStandin::Mode::Refuse);
        display.sendToAll(QByteArray(int(OrderScreenAppDevice::kMaxIncoming) + 1, 'x'));
        QTRY_COMPARE(changed.size(), 2);
        QVERIFY(!device.isConnected());
    }

    // The application is not running: every attempt fails, one failedConnection
    // each, a new attempt every 1500 ms, never isConnectedChanged. The first is
    // tried at once; each next one at a tick of the retry timer, the nth no
    // sooner than a reference of n intervals started before the first (the
    // timer is coarse: 5 % either way at each tick).
    void refusedConnectionRetriesEvery1500ms()
    {
        constexpr int kFailures = 3;
        CustomerDisplayStandin display(CustomerDisplayStandin::Mode::Refuse);
        QVERIFY(display.listenOnRandomLoopback());
        OrderScreenAppDevice device(at(display.address().toString()));
        QCOMPARE(device.reconnectTimer()->interval(), OrderScreenAppDevice::kReconnectInterval);
        QSignalSpy failed(&device, &OrderScreenAppDevice::failedConnection);
        QSignalSpy changed(&device, &OrderScreenAppDevice::isConnectedChanged);
        QSignalSpy ticks(device.reconnectTimer(), &QTimer::timeout);
        std::vector<std::unique_ptr<TestSupport::ReferenceTimer>> intervals;
        for (int n = 1; n < kFailures; ++n)
            intervals.push_back(std::make_unique<TestSupport::ReferenceTimer>(n * OrderScreenAppDevice::kReconnectInterval * 9 / 10));
        QList<qsizetype> ticksAtFailure;
        connect(&device, &OrderScreenAppDevice::failedConnection, this, [&] {
            const qsizetype n = ticksAtFailure.size();
            if (n > 0 && n < kFailures)
                intervals.at(n - 1)->mark();
            ticksAtFailure << ticks.size();
        });
        device.connectToServer();
        QVERIFY(device.state() != QAbstractSocket::UnconnectedState);
        QCOMPARE(ticks.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(failed.size() >= kFailures, 30000);
        QCOMPARE(failed.first().first().value<OrderScreenAppDevice *>(), &device);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!device.isConnected());
        QVERIFY(display.attempts() >= kFailures);
        QCOMPARE(display.accepted(), 0);
        for (int n = 1; n < kFailures; ++n) {
            QVERIFY2(ticksAtFailure.at(n) >= n, qPrintable(QStringLiteral("failure %1 after %2 ticks").arg(n).arg(ticksAtFailure.at(n))));
            QVERIFY2(intervals.at(n - 1)->firedBeforeMark(), qPrintable(QStringLiteral("failure %1").arg(n)));
        }
    }

    // Accepted: one isConnectedChanged and no more attempts; dropped by the
    // application: one isConnectedChanged, then attempts every 1500 ms until
    // it accepts again.
    void acceptedThenDroppedThenBack()
    {
        CustomerDisplayStandin display;
        QVERIFY(display.listenOnRandomLoopback());
        OrderScreenAppDevice device(at(display.address().toString()));
        QSignalSpy failed(&device, &OrderScreenAppDevice::failedConnection);
        QSignalSpy changed(&device, &OrderScreenAppDevice::isConnectedChanged);
        device.connectToServer();
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(device.isConnected());
        QVERIFY(!device.isRetrying());
        QCOMPARE(display.accepted(), 1);

        // A message reaches the application as one binary frame.
        device.sendMessage(QByteArrayLiteral("{\"path\":\"x\",\"content\":{}}"));
        QTRY_COMPARE(display.messages().size(), 1);
        QVERIFY(display.messages().first().binary);
        QCOMPARE(display.messages().first().path(), QStringLiteral("x"));

        // Refusing from now on, then dropping the live connection.
        display.setMode(CustomerDisplayStandin::Mode::Refuse);
        display.dropAll();
        QTRY_COMPARE(changed.size(), 2);
        QVERIFY(!device.isConnected());
        QVERIFY(device.isRetrying());
        QTRY_VERIFY(failed.size() >= 2);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(display.accepted(), 1);

        // Back: the next attempt connects.
        display.setMode(CustomerDisplayStandin::Mode::Accept);
        QTRY_COMPARE(changed.size(), 3);
        QVERIFY(device.isConnected());
        // Connected, the display stops retrying.
        QVERIFY(!device.isRetrying());
    }

    // A tick while an attempt is still opening (the application has not
    // answered the handshake) starts no second attempt; answered, that very
    // attempt connects.
    void tickWhileConnectingStartsNoSecondAttempt()
    {
        CustomerDisplayStandin display;
        QVERIFY(display.listenOnRandomLoopback());
        display.holdHandshakes(true);
        OrderScreenAppDevice device(at(display.address().toString()));
        QSignalSpy failed(&device, &OrderScreenAppDevice::failedConnection);
        QSignalSpy changed(&device, &OrderScreenAppDevice::isConnectedChanged);
        QSignalSpy ticks(device.reconnectTimer(), &QTimer::timeout);
        device.connectToServer();
        QTRY_COMPARE_WITH_TIMEOUT(display.heldHandshakes(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 2, 30000);
        QCOMPARE(device.state(), QAbstractSocket::ConnectingState);
        QCOMPARE(display.attempts(), 1);
        QCOMPARE(display.heldHandshakes(), 1);
        QCOMPARE(failed.size(), 0);

        display.holdHandshakes(false);
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 30000);
        QVERIFY(device.isConnected());
        QVERIFY(!device.isRetrying());
        QCOMPARE(display.attempts(), 1);
        QCOMPARE(display.accepted(), 1);
        QCOMPARE(failed.size(), 0);
    }

    // An attempt whose handshake is never answered, or answered with garbage
    // on a connection left open, is aborted once 10 s have passed: it is told
    // as a failed attempt, the next tick connects again, and a display that
    // answers then is connected.
    void stuckAttemptIsAbortedAfter10s_data()
    {
        QTest::addColumn<bool>("garbage");
        QTest::newRow("handshake never answered") << false;
        QTest::newRow("garbage answered") << true;
    }
    void stuckAttemptIsAbortedAfter10s()
    {
        QFETCH(bool, garbage);
        CustomerDisplayStandin display(garbage ? CustomerDisplayStandin::Mode::Garbage
                                               : CustomerDisplayStandin::Mode::Accept);
        QVERIFY(display.listenOnRandomLoopback());
        display.holdHandshakes(!garbage);
        OrderScreenAppDevice device(at(display.address().toString()));
        QSignalSpy failed(&device, &OrderScreenAppDevice::failedConnection);
        QSignalSpy changed(&device, &OrderScreenAppDevice::isConnectedChanged);
        // Aborted at a tick that finds the attempt's own clock past the time-out.
        TestSupport::ReferenceTimer attemptTimeout(OrderScreenAppDevice::kAttemptTimeout);
        connect(&device, &OrderScreenAppDevice::failedConnection, this, [&attemptTimeout] { attemptTimeout.mark(); });
        device.connectToServer();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        QVERIFY(attemptTimeout.firedBeforeMark());
        QTRY_COMPARE_WITH_TIMEOUT(display.attempts(), 2, 30000);
        QCOMPARE(changed.size(), 0);
        QVERIFY(device.isRetrying());

        display.setMode(CustomerDisplayStandin::Mode::Accept);
        display.holdHandshakes(false);
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 30000);
        QVERIFY(device.isConnected());
        QVERIFY(!device.isRetrying());
        QCOMPARE(display.accepted(), 1);
    }

    // Sending to a display that is not connected does nothing.
    void sendWhileDownIsSkipped()
    {
        CustomerDisplayStandin display(CustomerDisplayStandin::Mode::Refuse);
        QVERIFY(display.listenOnRandomLoopback());
        OrderScreenAppDevice device(at(display.address().toString()));
        device.sendMessage(QByteArrayLiteral("{}"));
        device.connectToServer();
        device.sendMessage(QByteArrayLiteral("{}"));
        QSignalSpy failed(&device, &OrderScreenAppDevice::failedConnection);
        QTRY_VERIFY(failed.size() >= 1);
        QVERIFY(display.messages().isEmpty());
    }

    // Going away while connected raises nothing: the socket's signals are cut first.
    void destroyedWhileConnectedSignalsNothing()
    {
        CustomerDisplayStandin display;
        QVERIFY(display.listenOnRandomLoopback());
        auto *device = new OrderScreenAppDevice(at(display.address().toString()));
        int signals_ = 0;
        connect(device, &OrderScreenAppDevice::isConnectedChanged, this, [&] { ++signals_; });
        connect(device, &OrderScreenAppDevice::failedConnection, this, [&] { ++signals_; });
        device->connectToServer();
        QTRY_COMPARE(signals_, 1);
        delete device;
        QCOMPARE(signals_, 1);
        QTRY_COMPARE(display.openConnections(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOrderScreenAppDevice)
#include "tst_orderscreenappdevice.moc"
