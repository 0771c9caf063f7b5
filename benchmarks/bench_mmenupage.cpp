// The portrait menu page shown, offscreen: from loading the page until the window has swapped
// the frame that shows its dish grid, and then one search keystroke to its frame. The real page on
// the real core and its menu page controller over a migrated point.db, with a menu of 1,000
// dishes against one of 100 (each size in a child process of this one, as the core is made once
// per process), one run each. Goal: the ratio under 3, as the grid makes tiles only for the rows
// in view.

#include "MenuSeed.h"
#include "QmlCoreBench.h"
#include "records/Order.h"
#include "records/Shift.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kLoadTimeoutMs = 120000;

QString uuidOf(char kind, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n, 35, 10, QLatin1Char('0'));
}

// One menu size: prints "<page shown ns> <keystroke ns>" on its standard output.
int measure(char *program, int dishes)
{
    // The back office's address is one where nothing listens, on this machine.
    QList<QByteArray> arguments{QByteArray(program), "--host", "127.0.0.1:1", "--use-http"};
    std::vector<char *> pointers;
    for (QByteArray &argument : arguments)
        pointers.push_back(argument.data());
    int count = int(pointers.size());
    QmlCoreBench bench(count, pointers.data());
    if (!bench.start([&](QSqlDatabase db) { return seedMenu(db, dishes, 1); }, kLoadTimeoutMs))
        return 1;
    QQmlApplicationEngine &engine = *bench.engine;
    QmlAppCore &core = *bench.core;
    // The lists as after a first exchange; then the page alone is timed.
    core.env()->updateAllModels();
    if (!waitUntil([&] { return core.env()->menuModel.rowCount() == dishes; }, kLoadTimeoutMs)) {
        std::fprintf(stderr, "the menu was not read\n");
        return 1;
    }
    Shift shift;
    shift.set_uuid(uuidOf('s', 1));
    core.env()->generalShift.set(shift);
    Order order;
    order.uuid = uuidOf('o', 1);
    order.number = 1;
    core.env()->order.set(order);

    QElapsedTimer shown;
    shown.start();
    engine.loadData("import QtQuick\nimport zt4App\n"
                    "Window {\n"
                    "    width: 375; height: 812; visible: true\n"
                    "    property alias page: _page\n"
                    "    MMenuPage { id: _page; anchors.fill: parent }\n"
                    "}\n",
                    QUrl(QStringLiteral("file:///mmenupage/Page.qml")));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    auto *page = window->property("page").value<QQuickItem *>();
    auto *grid = page->findChild<QQuickItem *>(QStringLiteral("mmenupage.menu_view"));
    auto *search = page->findChild<QQuickItem *>(QStringLiteral("mmenupage.search_input"));
    if (!grid || !search || !waitUntil([&] { return grid->property("count").toInt() == dishes; }, kLoadTimeoutMs)) {
        std::fprintf(stderr, "the grid did not show the menu (%d of %d dishes)\n",
                     grid ? grid->property("count").toInt() : -1, dishes);
        return 1;
    }
    toNextFrame(window, [] {});
    const qint64 pageNs = shown.nsecsElapsed();

    search->setProperty("isOpen", true);
    toNextFrame(window, [] {});
    const qint64 keyNs = toNextFrame(window, [&] { search->setProperty("text", QStringLiteral("Су")); });
    std::printf("%lld %lld\n", static_cast<long long>(pageNs), static_cast<long long>(keyNs));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (argc > 2 && QByteArray(argv[1]) == "--dishes")
        return measure(argv[0], QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    double smallShown = 0, smallKey = 0, largeShown = 0, largeKey = 0;
    if (!childMedians(QStringLiteral("--dishes"), 100, smallShown, smallKey)
        || !childMedians(QStringLiteral("--dishes"), 1000, largeShown, largeKey)) {
        std::fprintf(stderr, "a measuring run failed\n");
        return 1;
    }
    std::printf("Portrait menu page, offscreen, one run each, to the next swapped frame\n");
    std::printf("peer: the same page over 100 dishes\n");
    std::printf("page shown: 1,000 dishes %.2f ms, 100 dishes %.2f ms, ratio %.2f\n", largeShown, smallShown,
                largeShown / smallShown);
    std::printf("search keystroke: 1,000 dishes %.2f ms, 100 dishes %.2f ms, ratio %.2f\n", largeKey, smallKey,
                largeKey / smallKey);
    benchGoal(largeShown / smallShown < 3, QStringLiteral("page shown ratio under 3"), benchFigure(largeShown / smallShown, "x"));
    return benchVerdict();
}
