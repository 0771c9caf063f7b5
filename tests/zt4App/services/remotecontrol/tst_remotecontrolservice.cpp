#include "services/remotecontrol/RemoteControlService.h"

#include "RelayStandin.h"
#include "core/Logger.h"
#include "env/AppEnv.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/ClosedPort.h"
#include "support/TestSupport.h"

namespace {

const QString token = QStringLiteral("relay-token");

QStringList *capturedLog = nullptr;

void capture(const QString &text, const QByteArray &file, const QByteArray &, int, int)
{
    if (capturedLog && (file == "remotecontrolservice" || file == "fpsrater"))
        capturedLog->append(text);
}

// The window the engineer sees: a green field with a mouse area that counts presses and clicks.
const QByteArray windowQml = R"(
import QtQuick
Window {
    id: root
    width: 320
    height: 240
    visible: true
    color: "#2e8b57"
    property int presses: 0
    property int clicks: 0
    MouseArea {
        anchors.fill: parent
        onPressed: root.presses++
        onClicked: root.clicks++
    }
}
)";

// A window showing noise, which encodes to large pictures: a relay that stops
// reading soon backs the socket up.
QByteArray noisyWindowQml(const QString &folder)
{
    QImage noise(1024, 768, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    const QString file = folder + QStringLiteral("/noise.png");
    noise.save(file);
    return QStringLiteral("import QtQuick\n"
                          "Window { width: 1024; height: 768; visible: true\n"
                          "  Image { anchors.fill: parent; source: \"%1\" } }\n")
        .arg(QUrl::fromLocalFile(file).toString())
        .toUtf8();
}

// Input events that reach the window, in order; they go on to the scene.
class WindowInput : public QObject
{
public:
    QList<QPair<int, QPointF>> seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            seen << qMakePair(int(event->type()), static_cast<QMouseEvent *>(event)->position());
        return false;
    }
};

// The relay, the environment with its configuration, the main window and the service as the core wires them.
struct World
{
    explicit World(const QByteArray &qml = windowQml)
    {
        QVERIFY(relay.listen());
        configure(relay.baseUrl(), token);
        engine.loadData(qml);
        QVERIFY(!engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        service.setQmlEngine(&engine);
        QObject::connect(&service, &RemoteControlService::changeStatus,
                         [this](const QString &status, const QVariant &value) {
                             statuses << status;
                             data << value;
                         });
        QCoreApplication::instance()->installEventFilter(service.eventFilter());
    }
    ~World() { QCoreApplication::instance()->removeEventFilter(service.eventFilter()); }

    void configure(const QString &host, const QString &bearer)
    {
        env.remoteControlConfig.set(RemoteControlConfig(QJsonObject{{"host", host}, {"token", bearer}}));
    }

    // Starts and waits until both sockets are in the room.
    bool open()
    {
        service.start();
        return QTest::qWaitFor(
            [this] {
                return relay.isConnected(RelayStandin::Video) && relay.isConnected(RelayStandin::Events)
                       && statuses.contains(QStringLiteral("video_connected"))
                       && statuses.contains(QStringLiteral("event_connected"));
            },
            30000);
    }

    RelayStandin relay{token};
    AppEnv env;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    RemoteControlService service{&env};
    QStringList statuses;
    QVariantList data;
};

} // namespace

// Remote support against the relay stand-in on 127.0.0.1: the room request
// and its failures, the status words in their order, the pictures on the
// video socket and the input on the event socket, both ways.
class TestRemoteControlService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        // What the window grab renders with on a machine without a display.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    void init()
    {
        capturedLog = &m_log;
        Logger::writeToDb = &capture;
    }
    void cleanup()
    {
        Logger::writeToDb = nullptr;
        capturedLog = nullptr;
        m_log.clear();
    }

    void statusesFollowTheRoom()
    {
        World world;
        QSignalSpy connectedChanges(&world.service, &RemoteControlService::isConnectedChanged);
        QVERIFY(world.open());

        // The room answer comes first, with the code; the two sockets connect in either order.
        QCOMPARE(world.statuses.mid(0, 2), (QStringList{"start", "wait_connect_receiver"}));
        QCOMPARE(world.data.at(1).toString(), world.relay.lastCode());
        QVERIFY(!world.data.at(0).isValid());
        QStringList sockets = world.statuses.mid(2);
        sockets.sort();
        QCOMPARE(sockets, (QStringList{"event_connected", "video_connected"}));
        QVERIFY(world.service.isConnected());
        QCOMPARE(connectedChanges.count(), 1);

        const QList<HttpCoreRequest> rooms = world.relay.server()->requests("POST", RelayStandin::roomsPath);
        QCOMPARE(rooms.size(), 1);
        QCOMPARE(rooms.first().header("Authorization"), QByteArray("Bearer relay-token"));
        QVERIFY(rooms.first().body.isEmpty());
        QStringList connections = world.relay.connections();
        connections.sort();
        const QString code = world.relay.lastCode();
        QCOMPARE(connections, (QStringList{"events /events/" + code + "/sender", "video /video/" + code + "/sender"}));
        QCOMPARE(world.relay.authorizations(),
                 (QList<QByteArray>{"Bearer relay-token", "Bearer relay-token"}));

        // The viewer joins and leaves; an unknown notice says nothing.
        const int before = int(world.statuses.size());
        for (int notice : {1501, 1502, 1503, 1504, 1999, 1505})
            world.relay.sendNotice(notice);
        QTRY_COMPARE(world.statuses.size(), before + 5);
        QCOMPARE(world.statuses.mid(before),
                 (QStringList{"video_receiver_connected", "video_receiver_disconnected", "video_receiver_disconnected",
                              "event_receiver_connected", "event_receiver_disconnected"}));

        // "stop" first, then the sockets report their own ends.
        const int beforeStop = int(world.statuses.size());
        world.service.stop();
        QCOMPARE(world.statuses.value(beforeStop), QStringLiteral("stop"));
        QTRY_COMPARE(world.statuses.size(), beforeStop + 3);
        QStringList ends = world.statuses.mid(beforeStop + 1);
        ends.sort();
        QCOMPARE(ends, (QStringList{"event_disconnected", "video_disconnected"}));
        QVERIFY(!world.service.isConnected());
        QTRY_VERIFY(!world.relay.isConnected(RelayStandin::Video) && !world.relay.isConnected(RelayStandin::Events));
    }

    void framesArePicturesOfTheWindow()
    {
        World world;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("last.jpg"));
        world.relay.setFrameFile(file);
        QVERIFY(world.open());
        QTRY_VERIFY(world.relay.frameCount() >= 3);
        QCOMPARE(world.relay.otherVideoMessages(), 0);

        const QImage picture = QImage::fromData(world.relay.lastFrame(), "JPG");
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), world.window->size() * world.window->devicePixelRatio());
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        const QColor green(0x2e, 0x8b, 0x57);
        QVERIFY2(qAbs(middle.red() - green.red()) < 12 && qAbs(middle.green() - green.green()) < 12
                     && qAbs(middle.blue() - green.blue()) < 12,
                 qPrintable(middle.name()));
        QVERIFY(!QImage(file, "JPG").isNull());
    }

    void theViewersInputReachesTheWindow()
    {
        World world;
        WindowInput input;
        world.window->installEventFilter(&input);
        QSignalSpy dot(&world.service, &RemoteControlService::remoteMouseMove);
        QVERIFY(world.open());

        // Text messages and unreadable ones are not read; the click that follows is.
        world.relay.sendText(QStringLiteral(R"({"type":1001,"button":1,"buttons":1,"x":100,"y":100})"));
        world.relay.sendBinary("no json");
        world.relay.sendInput({{"type", 1001}, {"button", 1}, {"buttons", 1}, {"x", 32767.5}, {"y", 32767.5}});
        QTRY_COMPARE(world.window->property("clicks").toInt(), 1);
        QCOMPARE(world.window->property("presses").toInt(), 1);
        QCOMPARE(input.seen.size(), 2);
        QCOMPARE(input.seen.at(0), qMakePair(int(QEvent::MouseButtonPress), QPointF(160, 120)));
        QCOMPARE(input.seen.at(1), qMakePair(int(QEvent::MouseButtonRelease), QPointF(160, 120)));

        // A remote move moves the dot and, passing the application's filter, goes back to the viewer.
        world.relay.clearReceived();
        world.relay.sendInput({{"type", 5}, {"button", 0}, {"buttons", 0}, {"x", 65535}, {"y", 0}});
        QTRY_COMPARE(dot.count(), 1);
        QCOMPARE(dot.at(0).at(0).toPoint(), QPoint(320, 0));
        QTRY_VERIFY(!world.relay.received().isEmpty());
        const QJsonObject echoed = world.relay.received().constFirst();
        QCOMPARE(echoed.value("type").toInt(), 5);
        QCOMPARE(echoed.value("x").toInt(), 65535);
        QCOMPARE(echoed.value("y").toInt(), 0);
    }

    void onlyMouseMovesReachTheViewer()
    {
        World world;
        QVERIFY(world.open());
        world.relay.clearReceived();
        QTest::keyClick(world.window, Qt::Key_A);
        QTest::mouseMove(world.window, QPoint(80, 60));
        QTRY_VERIFY(!world.relay.received().isEmpty());
        // Keys typed before the move would have arrived first.
        for (const QJsonObject &object : world.relay.received())
            QCOMPARE(object.value("type").toInt(), 5);
        const QJsonObject move = world.relay.received().constFirst();
        QCOMPARE(move.value("x").toInt(), 80 * 65535 / 320);
        QCOMPARE(move.value("y").toInt(), 60 * 65535 / 240);
    }

    void isConnectedFollowsTheEventSocketAlone()
    {
        World world;
        QVERIFY(world.open());
        world.relay.drop(RelayStandin::Video);
        QTRY_VERIFY(world.statuses.contains(QStringLiteral("video_disconnected")));
        QVERIFY(world.service.isConnected());
        world.relay.drop(RelayStandin::Events);
        QTRY_VERIFY(world.statuses.contains(QStringLiteral("event_disconnected")));
        QVERIFY(!world.service.isConnected());
    }

    void roomFailures_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("bearer");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("roomRequests");
        // Answers: 0 the relay's own, 1 HTTP 500, 2 none at all, 3 a room on plain ws of another address.
        QTest::newRow("a refused token") << "relay" << "wrong" << 0 << QString() << 1;
        QTest::newRow("a server error") << "relay" << token << 1 << QString() << 1;
        QTest::newRow("nobody listens") << "closed" << token << 0 << QString() << 0;
        QTest::newRow("no answer in time") << "relay" << token << 2 << "Сервер удалённой поддержки не ответил" << 1;
        // 0.0.0.0 reaches this very machine, so a leak would show at the relay.
        QTest::newRow("plain http to another address")
            << "zeroes" << token << 0 << "Токен поддержки передаётся только по https и wss или на этот компьютер" << 0;
        QTest::newRow("a room on plain ws of another address")
            << "relay" << token << 3 << "Токен поддержки передаётся только по https и wss или на этот компьютер" << 1;
    }
    void roomFailures()
    {
        QFETCH(QString, host);
        QFETCH(QString, bearer);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(int, roomRequests);
        World world;
        const QString relayPort = QString::number(world.relay.port());
        if (host == QLatin1String("closed"))
            world.configure(QStringLiteral("http://127.0.0.1:%1").arg(TestSupport::closedPort()), bearer);
        else if (host == QLatin1String("zeroes"))
            world.configure(QStringLiteral("http://0.0.0.0:") + relayPort, bearer);
        else
            world.configure(world.relay.baseUrl(), bearer);
        StandinHttpServer *server = world.relay.server();
        if (answer == 1) {
            server->script("POST", RelayStandin::roomsPath, {HttpCoreAnswer::json(500, {{"error", "down"}})});
        } else if (answer == 2) {
            server->script("POST", RelayStandin::roomsPath, {HttpCoreAnswer::never()});
            world.service.setRoomTimeout(std::chrono::milliseconds(300));
        } else if (answer == 3) {
            const QJsonObject room{
                {"ws_video", QStringLiteral("ws://0.0.0.0:%1/video/7").arg(world.relay.videoPort())},
                {"ws_events", QStringLiteral("ws://0.0.0.0:%1/events/7").arg(world.relay.eventsPort())},
                {"code", "7"}};
            server->script("POST", RelayStandin::roomsPath, {HttpCoreAnswer::json(200, room)});
        }

        world.service.start();
        QTRY_COMPARE(world.statuses.size(), 2);
        QCOMPARE(world.statuses, (QStringList{"start", "error_start"}));
        const QString said = world.data.at(1).toString();
        QVERIFY(!said.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(said, text);
        QVERIFY(!world.service.isConnected());
        QCOMPARE(server->requestCount("POST", RelayStandin::roomsPath), roomRequests);
        QVERIFY(world.relay.connections().isEmpty());
        QVERIFY(m_log.join('\n').contains(said));
    }

    // A socket error says nothing of its own: the sockets close and report their ends.
    void aRefusedSocketClosesTheRoom()
    {
        World world;
        const QJsonObject room{
            {"ws_video", QStringLiteral("ws://127.0.0.1:%1/video/9").arg(TestSupport::closedPort())},
            {"ws_events", QStringLiteral("ws://127.0.0.1:%1/events/9").arg(world.relay.eventsPort())},
            {"code", "9"}};
        world.relay.server()->script("POST", RelayStandin::roomsPath, {HttpCoreAnswer::json(200, room)});
        world.service.start();
        QTRY_VERIFY(m_log.contains(QStringLiteral("WebSocket error: ConnectionRefusedError")));
        QTRY_VERIFY(!world.relay.isConnected(RelayStandin::Events));
        QTRY_VERIFY(!world.service.isConnected());
        const QStringList allowed{"start",           "wait_connect_receiver", "video_connected",
                                  "video_disconnected", "event_connected",    "event_disconnected"};
        for (const QString &status : std::as_const(world.statuses))
            QVERIFY2(allowed.contains(status), qPrintable(status));
        QCOMPARE(world.statuses.mid(0, 2), (QStringList{"start", "wait_connect_receiver"}));
        QCOMPARE(world.data.at(1).toString(), QStringLiteral("9"));
    }

    // An event socket still opening when the video socket fails is abandoned with
    // it, rather than coming up alone later.
    void aFailedVideoSocketAbandonsTheOpeningEventSocket()
    {
        World world;
        world.relay.holdHandshakes(RelayStandin::Events, true);
        const QJsonObject room{
            {"ws_video", QStringLiteral("ws://127.0.0.1:%1/video/9").arg(TestSupport::closedPort())},
            {"ws_events", QStringLiteral("ws://127.0.0.1:%1/events/9").arg(world.relay.eventsPort())},
            {"code", "9"}};
        world.relay.server()->script("POST", RelayStandin::roomsPath, {HttpCoreAnswer::json(200, room)});
        world.service.start();
        QTRY_VERIFY(m_log.contains(QStringLiteral("WebSocket error: ConnectionRefusedError")));
        QTRY_COMPARE(world.relay.heldHandshakes(RelayStandin::Events), 0);
        world.relay.holdHandshakes(RelayStandin::Events, false);
        QVERIFY(!world.service.isConnected());
        QVERIFY(!world.statuses.contains(QStringLiteral("event_connected")));
    }

    void aHeldHandshakeCompletesOnRelease()
    {
        World world;
        world.relay.holdHandshakes(RelayStandin::Events, true);
        world.service.start();
        QTRY_COMPARE(world.relay.heldHandshakes(RelayStandin::Events), 1);
        QTRY_VERIFY(world.statuses.contains(QStringLiteral("video_connected")));
        QVERIFY(!world.service.isConnected());
        world.relay.holdHandshakes(RelayStandin::Events, false);
        QTRY_VERIFY(world.service.isConnected());
    }

    // A viewer that stops reading backs the socket up: the pacer slows down, and catches up once it reads again.
    void aSlowViewerSlowsTheFrames()
    {
        QTemporaryDir folder;
        World world(noisyWindowQml(folder.path()));
        QVERIFY(world.open());
        QTRY_VERIFY(world.relay.frameCount() >= 2);
        world.relay.setReading(false);
        const int stalled = world.relay.frameCount();
        // Six slow-downs in a row, with no write report between them, bring the quality to its floor.
        QTRY_VERIFY(m_log.contains(QStringLiteral("Reducing JPEG quality to 30")));
        QCOMPARE(world.relay.frameCount(), stalled);
        m_log.clear();
        world.relay.setReading(true);
        QTRY_VERIFY(m_log.contains(QStringLiteral("Improving JPEG quality to 35")));
        QTRY_VERIFY(world.relay.frameCount() > stalled + 1);
    }

private:
    QStringList m_log;
};

QTEST_MAIN(TestRemoteControlService)
#include "tst_remotecontrolservice.moc"
