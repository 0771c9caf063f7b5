#include "services/remotecontrol/EventFactory.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "support/TestSupport.h"

using EventMaker = std::function<QEvent *()>;
Q_DECLARE_METATYPE(EventMaker)

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

EventMaker mouse(QEvent::Type type, QPointF local, QPointF scene, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers)
{
    return [=] { return new QMouseEvent(type, local, scene, scene, button, buttons, modifiers); };
}

} // namespace

// The codec of the remote support event socket: what a local event becomes on
// the wire and what the viewer's objects become as Qt events, with the
// window-normalised coordinates rounded and truncated as the viewer expects.
class TestEventFactory : public QObject
{
    Q_OBJECT
private:
    // 1024 × 768 at (10, 20) of the screen: a received position maps to the screen by that offset.
    static void place(QQuickWindow &window)
    {
        window.setGeometry(10, 20, 1024, 768);
    }

private Q_SLOTS:
    void serialize_data()
    {
        QTest::addColumn<EventMaker>("event");
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QJsonObject>("expected");
        const QSize window(1024, 768);
        // 101 × 65535 / 1024 = 6463.9 and 50 × 65535 / 768 = 4266.6, truncated.
        QTest::newRow("move at 100.5 rounds, then truncates")
            << mouse(QEvent::MouseMove, {100.5, 50.25}, {100.5, 50.25}, Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier)
            << window
            << json(R"({"type":5,"button":0,"buttons":1,"x":6463,"y":4266,"modifiers":33554432})");
        QTest::newRow("press at the far corner, in window coordinates not the item's")
            << mouse(QEvent::MouseButtonPress, {3, 4}, {1024, 768}, Qt::RightButton, Qt::RightButton,
                     Qt::ControlModifier | Qt::AltModifier)
            << window << json(R"({"type":2,"button":2,"buttons":2,"x":65535,"y":65535,"modifiers":201326592})");
        QTest::newRow("release at the origin")
            << mouse(QEvent::MouseButtonRelease, {0, 0}, {0, 0}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier)
            << window << json(R"({"type":3,"button":1,"buttons":0,"x":0,"y":0,"modifiers":0})");
        // -0.5 rounds away from zero to -1: -65535 / 1024 truncates to -63.
        QTest::newRow("half a pixel left of the window")
            << mouse(QEvent::MouseMove, {-0.5, 0.4}, {-0.5, 0.4}, Qt::NoButton, Qt::NoButton, Qt::NoModifier)
            << window << json(R"({"type":5,"button":0,"buttons":0,"x":-63,"y":0,"modifiers":0})");
        QTest::newRow("a window without size gives 0")
            << mouse(QEvent::MouseMove, {5, 5}, {5, 5}, Qt::NoButton, Qt::NoButton, Qt::NoModifier) << QSize()
            << json(R"({"type":5,"button":0,"buttons":0,"x":0,"y":0,"modifiers":0})");
        QTest::newRow("key press with its text")
            << EventMaker([] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A")); })
            << window << json(R"({"type":6,"key":65,"modifiers":33554432,"text":"A"})");
        QTest::newRow("key release without text")
            << EventMaker([] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier); }) << window
            << json(R"({"type":7,"key":16777220,"modifiers":0,"text":""})");
        QTest::newRow("wheel is not sent")
            << EventMaker([] {
                   return new QWheelEvent({5, 5}, {5, 5}, {0, 10}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                                          Qt::NoScrollPhase, false);
               })
            << window << QJsonObject();
        QTest::newRow("double click is not sent")
            << mouse(QEvent::MouseButtonDblClick, {5, 5}, {5, 5}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)
            << window << QJsonObject();
        QTest::newRow("focus is not sent") << EventMaker([] { return new QFocusEvent(QEvent::FocusIn); }) << window
                                           << QJsonObject();
    }
    void serialize()
    {
        QFETCH(EventMaker, event);
        QFETCH(QSize, windowSize);
        QFETCH(QJsonObject, expected);
        const std::unique_ptr<QEvent> made(event());
        QCOMPARE(EventFactory().serialize(made.get(), windowSize), expected);
    }

    void sourceEvent_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<int>("expected");
        QTest::newRow("press") << QByteArray(R"({"type":2})") << int(EventFactory::Mouse);
        QTest::newRow("release") << QByteArray(R"({"type":3})") << int(EventFactory::Mouse);
        QTest::newRow("move") << QByteArray(R"({"type":5})") << int(EventFactory::Mouse);
        QTest::newRow("key press") << QByteArray(R"({"type":6})") << int(EventFactory::Keyboard);
        QTest::newRow("key release") << QByteArray(R"({"type":7})") << int(EventFactory::Keyboard);
        QTest::newRow("wheel") << QByteArray(R"({"type":31})") << int(EventFactory::Wheel);
        QTest::newRow("click") << QByteArray(R"({"type":1001})") << int(EventFactory::MouseClick);
        QTest::newRow("key stroke") << QByteArray(R"({"type":1002})") << int(EventFactory::KeyboardClick);
        for (int notice = 1501; notice <= 1505; ++notice)
            QTest::addRow("notice %d", notice) << QStringLiteral(R"({"type":%1})").arg(notice).toUtf8() << notice;
        QTest::newRow("unknown kinds above 1000 pass as themselves") << QByteArray(R"({"type":2000})") << 2000;
        QTest::newRow("1003 passes as itself") << QByteArray(R"({"type":1003})") << 1003;
        QTest::newRow("double click") << QByteArray(R"({"type":4})") << int(EventFactory::Unsupported);
        QTest::newRow("1000") << QByteArray(R"({"type":1000})") << int(EventFactory::Unsupported);
        QTest::newRow("no type") << QByteArray(R"({"x":1})") << int(EventFactory::Unsupported);
        QTest::newRow("empty object") << QByteArray("{}") << int(EventFactory::Unsupported);
        QTest::newRow("a fractional type reads 0") << QByteArray(R"({"type":2.5})") << int(EventFactory::Unsupported);
        QTest::newRow("a type as text reads 0") << QByteArray(R"({"type":"2"})") << int(EventFactory::Unsupported);
    }
    void sourceEvent()
    {
        QFETCH(QByteArray, object);
        QFETCH(int, expected);
        QCOMPARE(int(EventFactory().sourceEvent(QJsonDocument::fromJson(object).object())), expected);
    }

    void deserializeMouseEvent_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<int>("type");
        QTest::addColumn<QPointF>("local");
        QTest::addColumn<QPointF>("global");
        QTest::newRow("left edge") << QByteArray(R"({"type":2,"button":1,"buttons":1,"x":0,"y":0,"modifiers":0})")
                                   << 2 << QPointF(0, 0) << QPointF(10, 20);
        QTest::newRow("65535 lands one pixel past the last column")
            << QByteArray(R"({"type":3,"button":1,"buttons":0,"x":65535,"y":65535,"modifiers":0})") << 3
            << QPointF(1024, 768) << QPointF(1034, 788);
        // 1000.7 × 1024 / 65535 = 15.636...: kept as it is, the screen point truncated.
        QTest::newRow("fractions stay in the window position")
            << QByteArray(R"({"type":5,"button":0,"buttons":0,"x":1000.7,"y":32767.5,"modifiers":0})") << 5
            << QPointF(1000.7 * 1024 / 65535.0, 384) << QPointF(25, 404);
        QTest::newRow("missing coordinates read 0") << QByteArray(R"({"type":5})") << 5 << QPointF(0, 0)
                                                    << QPointF(10, 20);
        // Outside input beyond the viewer's scale is held to it before any conversion.
        QTest::newRow("huge coordinates are held to the far corner")
            << QByteArray(R"({"type":5,"x":1e300,"y":-1e300})") << 5 << QPointF(1024, 0) << QPointF(1034, 20);
    }
    void deserializeMouseEvent()
    {
        QFETCH(QByteArray, object);
        QFETCH(int, type);
        QFETCH(QPointF, local);
        QFETCH(QPointF, global);
        QQuickWindow window;
        place(window);
        const std::unique_ptr<QMouseEvent> event =
            EventFactory().deserializeMouseEvent(QJsonDocument::fromJson(object).object(), &window);
        QCOMPARE(int(event->type()), type);
        QCOMPARE(event->position(), local);
        QCOMPARE(event->globalPosition(), global);
        QCOMPARE(event->pointingDevice(), QPointingDevice::primaryPointingDevice());
    }

    void mouseFieldsAndClickPair()
    {
        QQuickWindow window;
        place(window);
        const QJsonObject object = json(R"({"type":1001,"button":2,"buttons":3,"x":32767.5,"y":0,"modifiers":67108864})");
        const std::unique_ptr<QMouseEvent> single = EventFactory().deserializeMouseEvent(
            json(R"({"type":2,"button":2,"buttons":3,"x":32767.5,"y":0,"modifiers":67108864})"), &window);
        QCOMPARE(single->button(), Qt::RightButton);
        QCOMPARE(single->buttons(), Qt::LeftButton | Qt::RightButton);
        QCOMPARE(single->modifiers(), Qt::ControlModifier);

        // The click's own type is not used: a press, then a release, at the same place.
        const auto [press, release] = EventFactory().deserializeMouseClick(object, &window);
        QCOMPARE(press->type(), QEvent::MouseButtonPress);
        QCOMPARE(release->type(), QEvent::MouseButtonRelease);
        for (const QMouseEvent *event : {press.get(), release.get()}) {
            QCOMPARE(event->position(), QPointF(512, 0));
            QCOMPARE(event->globalPosition(), QPointF(522, 20));
            QCOMPARE(event->button(), Qt::RightButton);
            QCOMPARE(event->buttons(), Qt::LeftButton | Qt::RightButton);
            QCOMPARE(event->modifiers(), Qt::ControlModifier);
        }
    }

    void keyEvents_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("stroke");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("press") << QByteArray(R"({"type":6,"key":1060,"modifiers":33554432,"text":"Ф"})") << false
                               << QList<int>{6} << 1060 << int(Qt::ShiftModifier) << QStringLiteral("Ф");
        QTest::newRow("release without text") << QByteArray(R"({"type":7,"key":16777219,"modifiers":0})") << false
                                              << QList<int>{7} << int(Qt::Key_Backspace) << 0 << QString();
        QTest::newRow("stroke: press, then release")
            << QByteArray(R"({"type":1002,"key":49,"modifiers":0,"text":"1"})") << true << QList<int>{6, 7} << 49 << 0
            << QStringLiteral("1");
    }
    void keyEvents()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, stroke);
        QFETCH(QList<int>, types);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        const QJsonObject received = QJsonDocument::fromJson(object).object();
        std::vector<std::unique_ptr<QKeyEvent>> events;
        if (stroke) {
            auto [press, release] = EventFactory().deserializeKeyboardClick(received);
            events.push_back(std::move(press));
            events.push_back(std::move(release));
        } else {
            events.push_back(EventFactory().deserializeKeyboardEvent(received));
        }
        QCOMPARE(int(events.size()), int(types.size()));
        for (size_t i = 0; i < events.size(); ++i) {
            QCOMPARE(int(events[i]->type()), types[int(i)]);
            QCOMPARE(events[i]->key(), key);
            QCOMPARE(int(events[i]->modifiers().toInt()), modifiers);
            QCOMPARE(events[i]->text(), text);
            QVERIFY(!events[i]->isAutoRepeat());
            QCOMPARE(events[i]->count(), 1);
        }
    }

    void wheelEvent_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QPointF>("local");
        QTest::addColumn<QPoint>("pixelDelta");
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("inverted");
        // 32767 × 1024 / 65535 = 511.99, placed on pixel 511.
        QTest::newRow("whole pixels, truncated")
            << QByteArray(R"({"type":31,"x":32767,"y":65535,"delta_x":3,"delta_y":-40,"angle_x":0,"angle_y":-120,"phase":2,"inverted":true})")
            << QPointF(511, 768) << QPoint(3, -40) << QPoint(0, -120) << int(Qt::ScrollUpdate) << true;
        QTest::newRow("fractions read 0")
            << QByteArray(R"({"type":31,"x":100.5,"y":0,"delta_x":1.5,"delta_y":2,"angle_x":0.5,"angle_y":8})")
            << QPointF(0, 0) << QPoint(0, 2) << QPoint(0, 8) << int(Qt::NoScrollPhase) << false;
        QTest::newRow("missing members") << QByteArray(R"({"type":31})") << QPointF(0, 0) << QPoint() << QPoint()
                                         << int(Qt::NoScrollPhase) << false;
        QTest::newRow("a phase that is none reads no phase")
            << QByteArray(R"({"type":31,"x":1e300,"y":65536,"phase":99})") << QPointF(0, 768) << QPoint() << QPoint()
            << int(Qt::NoScrollPhase) << false;
    }
    void wheelEvent()
    {
        QFETCH(QByteArray, object);
        QFETCH(QPointF, local);
        QFETCH(QPoint, pixelDelta);
        QFETCH(QPoint, angleDelta);
        QFETCH(int, phase);
        QFETCH(bool, inverted);
        QQuickWindow window;
        place(window);
        const std::unique_ptr<QWheelEvent> event =
            EventFactory().deserializeWheelEvent(QJsonDocument::fromJson(object).object(), &window);
        QCOMPARE(event->position(), local);
        QCOMPARE(event->globalPosition(), local + QPointF(10, 20));
        QCOMPARE(event->pixelDelta(), pixelDelta);
        QCOMPARE(event->angleDelta(), angleDelta);
        QCOMPARE(int(event->phase()), phase);
        QCOMPARE(event->inverted(), inverted);
        QCOMPARE(event->buttons(), Qt::NoButton);
        QCOMPARE(event->modifiers(), Qt::NoModifier);
        QCOMPARE(event->source(), Qt::MouseEventNotSynthesized);
    }

    // Numbers that name no value of their enum pass as none.
    void outsideEnumValues()
    {
        QQuickWindow window;
        place(window);
        const std::unique_ptr<QMouseEvent> event = EventFactory().deserializeMouseEvent(
            json(R"({"type":99999,"button":3,"buttons":2147483647,"modifiers":-1})"), &window);
        QCOMPARE(event->type(), QEvent::None);
        QCOMPARE(event->button(), Qt::NoButton);
        QCOMPARE(event->buttons(), Qt::MouseButtons(Qt::AllButtons));
        QCOMPARE(event->modifiers(), Qt::KeyboardModifiers(Qt::KeyboardModifierMask));
        QCOMPARE(int(EventFactory().sourceEvent(json(R"({"type":2147483647})"))), int(EventFactory::Unsupported));
    }
};

QTEST_MAIN(TestEventFactory)
#include "tst_eventfactory.moc"
