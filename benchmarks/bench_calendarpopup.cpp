// The calendar popup as the user feels it, offscreen: from open() until the window has swapped
// the first frame that shows it, the popup made anew each time, over the date picker's default
// range (1 February 1900 to tomorrow, some 1,500 months) against a one-year range. The month strip
// makes one month grid at a time, so the long range should cost about what the short one does.
// Goal: the long range's median within 1.5 times the short one's.
//
// Run it from build-bench/benchmarks/ (QT_QPA_PLATFORM=offscreen works); an argument sets the
// number of rounds of each range.

#include "BenchSupport.h"
#include "BenchWindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kDefaultRounds = 60;

const char kWindow[] = R"(
import QtQuick
import QtQuick.Controls
import zt4App

ApplicationWindow {
    id: _window

    property var popup: null

    function openPopup(wide) {
        const now = new Date()
        const tomorrow = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1)
        const from = wide ? new Date(1900, 1, 1) : new Date(now.getFullYear() - 1, now.getMonth(), now.getDate())
        _window.popup = _popupComponent.createObject(_window.contentItem, {
            "minimumDate": from, "maximumDate": tomorrow, "currentDate": now })
        _window.popup.open()
    }

    function closePopup() {
        _window.popup.close()
        _window.popup.destroy()
        _window.popup = null
    }

    width: 800
    height: 600
    visible: true

    Component {
        id: _popupComponent

        CalendarPopup {
            enter: null
            exit: null
        }
    }
}
)";

qint64 openOnce(QQuickWindow *window, bool wide)
{
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(window, "openPopup", Q_ARG(QVariant, wide));
    loop.exec();
    const qint64 elapsed = timer.nsecsElapsed();
    QMetaObject::invokeMethod(window, "closePopup");
    waitForFrame(window);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    BenchHome::quiet();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const int rounds = roundsFrom(argc, argv, kDefaultRounds);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/CalendarWindow.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    waitForFrame(window);

    // Warm-up: the types, the shaders and the glyphs are loaded once for both.
    for (int i = 0; i < 5; ++i) {
        openOnce(window, true);
        openOnce(window, false);
    }
    QList<qint64> wide;
    QList<qint64> year;
    for (int i = 0; i < rounds; ++i) {
        wide << openOnce(window, true);
        year << openOnce(window, false);
    }
    const double wideMs = medianNs(wide) / 1e6;
    const double yearMs = medianNs(year) / 1e6;
    const double ratio = wideMs / yearMs;
    std::printf("CalendarPopup open to first frame, %d rounds each, medians\n", rounds);
    std::printf("  1 Feb 1900 - tomorrow: %.2f ms\n", wideMs);
    std::printf("  peer, one year:        %.2f ms\n", yearMs);
    std::printf("  ratio %.2f\n", ratio);
    benchGoal(ratio <= 1.5, QStringLiteral("ratio within 1.50"), benchFigure(ratio, "x"));
    return benchVerdict();
}
