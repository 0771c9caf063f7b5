#include "services/remotecontrol/EventManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "support/TestSupport.h"

namespace {

// Takes the input events delivered to what it watches, and keeps them from going further.
class InputRecorder : public QObject
{
public:
    struct Seen
    {
        int type;
        QPointF position;
    };
    QList<Seen> seen;
    bool swallow = true;

    QList<int> types() const
    {
        QList<int> list;
        for (const Seen &one : seen)
            list << one.type;
        return list;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            seen << Seen{int(event->type()), static_cast<QSinglePointEvent *>(event)->position()};
            return swallow;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            seen << Seen{int(event->type()), {}};
            return swallow;
        default:
            return false;
        }
    }
};

// Any object's events, seen by the object itself.
class Target : public QObject
{
public:
    QList<int> received;

protected:
    bool event(QEvent *event) override
    {
        received << int(event->type());
        return QObject::event(event);
    }
};

} // namespace

// The relay between the viewer's objects and the QML window: what is posted
// for each kind, in which order, what is announced and what is dropped.
class TestEventManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<EventFactory::EventSource>(); }

    void actsOnEachKind_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QList<int>>("posted");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QList<int>>("notices");
        QTest::newRow("remote move") << QByteArray(R"({"type":5,"x":32767.5,"y":250})") << QList<int>{5}
                                     << QList<QPoint>{QPoint(200, 1)} << QList<int>();
        QTest::newRow("remote press does not move the dot")
            << QByteArray(R"({"type":2,"button":1,"buttons":1,"x":0,"y":0})") << QList<int>{2} << QList<QPoint>()
            << QList<int>();
        QTest::newRow("click: press, then release") << QByteArray(R"({"type":1001,"button":1,"x":65535,"y":65535})")
                                                    << QList<int>{2, 3} << QList<QPoint>() << QList<int>();
        QTest::newRow("key") << QByteArray(R"({"type":6,"key":65,"text":"a"})") << QList<int>{6} << QList<QPoint>()
                             << QList<int>();
        QTest::newRow("key stroke: press, then release") << QByteArray(R"({"type":1002,"key":65,"text":"a"})")
                                                         << QList<int>{6, 7} << QList<QPoint>() << QList<int>();
        QTest::newRow("wheel") << QByteArray(R"({"type":31,"x":10,"y":10,"angle_y":120})") << QList<int>{31}
                               << QList<QPoint>() << QList<int>();
        QTest::newRow("notice 1501") << QByteArray(R"({"type":1501})") << QList<int>() << QList<QPoint>()
                                     << QList<int>{1501};
        QTest::newRow("notice 1503") << QByteArray(R"({"type":1503})") << QList<int>() << QList<QPoint>()
                                     << QList<int>{1503};
        QTest::newRow("notice 1505") << QByteArray(R"({"type":1505})") << QList<int>() << QList<QPoint>()
                                     << QList<int>{1505};
        QTest::newRow("double click ignored") << QByteArray(R"({"type":4,"x":1,"y":1})") << QList<int>()
                                              << QList<QPoint>() << QList<int>();
        QTest::newRow("1003 ignored") << QByteArray(R"({"type":1003})") << QList<int>() << QList<QPoint>()
                                      << QList<int>();
        QTest::newRow("2000 ignored") << QByteArray(R"({"type":2000})") << QList<int>() << QList<QPoint>()
                                      << QList<int>();
        QTest::newRow("no type ignored") << QByteArray(R"({"x":1,"y":1})") << QList<int>() << QList<QPoint>()
                                         << QList<int>();
        QTest::newRow("unreadable JSON ignored") << QByteArray("not json") << QList<int>() << QList<QPoint>()
                                                 << QList<int>();
    }
    void actsOnEachKind()
    {
        QFETCH(QByteArray, object);
        QFETCH(QList<int>, posted);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QList<int>, notices);
        QQuickWindow window;
        window.resize(400, 300);
        InputRecorder recorder;
        window.installEventFilter(&recorder);
        EventManager manager({QEvent::MouseMove});
        manager.setQQuickWindow(&window);
        QSignalSpy moveSpy(&manager, &EventManager::remoteMouseMove);
        QSignalSpy noticeSpy(&manager, &EventManager::serverEvent);

        manager.handleRemoteEvent(QJsonDocument::fromJson(object).object());
        // Posted, not sent: nothing has reached the window yet, the dot has already moved.
        QVERIFY(recorder.seen.isEmpty());
        QList<QPoint> moved;
        for (const QList<QVariant> &args : std::as_const(moveSpy))
            moved << args.at(0).toPoint();
        QCOMPARE(moved, moves);
        QList<int> noticed;
        for (const QList<QVariant> &args : std::as_const(noticeSpy))
            noticed << int(args.at(0).value<EventFactory::EventSource>());
        QCOMPARE(noticed, notices);

        QCoreApplication::sendPostedEvents(&window);
        QCOMPARE(recorder.types(), posted);
        // Both halves of a pair land on the same point.
        if (posted.size() == 2 && posted.first() == QEvent::MouseButtonPress) {
            QCOMPARE(recorder.seen.at(0).position, QPointF(400, 300));
            QCOMPARE(recorder.seen.at(1).position, recorder.seen.at(0).position);
        }
    }

    void dropsWhatArrivesBeforeTheWindow()
    {
        EventManager manager({QEvent::MouseMove});
        QSignalSpy moveSpy(&manager, &EventManager::remoteMouseMove);
        QSignalSpy noticeSpy(&manager, &EventManager::serverEvent);
        manager.handleRemoteEvent(QJsonDocument::fromJson(R"({"type":5,"x":1,"y":1})").object());
        manager.handleRemoteEvent(QJsonDocument::fromJson(R"({"type":1501})").object());
        manager.handleRemoteEvent(QJsonDocument::fromJson(R"({"type":1001,"x":1,"y":1})").object());

        QQuickWindow window;
        InputRecorder recorder;
        window.installEventFilter(&recorder);
        manager.setQQuickWindow(&window);
        QCoreApplication::sendPostedEvents();
        QVERIFY(recorder.seen.isEmpty());
        QCOMPARE(moveSpy.count(), 0);
        QCOMPARE(noticeSpy.count(), 0);
    }

    void announcesItsTypesAndLetsEveryEventThrough()
    {
        EventManager manager({QEvent::MouseMove, QEvent::KeyPress});
        QList<int> announced;
        connect(&manager, &EventManager::newEvent, this, [&announced](QEvent *event) { announced << int(event->type()); });
        QCoreApplication::instance()->installEventFilter(&manager);
        Target target;
        QMouseEvent move(QEvent::MouseMove, {1, 1}, {1, 1}, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QMouseEvent press(QEvent::MouseButtonPress, {1, 1}, {1, 1}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&target, &move);
        QCoreApplication::sendEvent(&target, &press);
        QCoreApplication::sendEvent(&target, &key);
        QCoreApplication::instance()->removeEventFilter(&manager);

        QCOMPARE(announced, (QList<int>{QEvent::MouseMove, QEvent::KeyPress}));
        QCOMPARE(target.received, (QList<int>{QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::KeyPress}));
    }
};

QTEST_MAIN(TestEventManager)
#include "tst_eventmanager.moc"
