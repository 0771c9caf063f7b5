// The menu page's dish grid answering the waiter, offscreen: a keystroke in the
// search field and a switch to the next category, each timed from the change
// until the window has swapped the frame that shows it. The real page on the
// real core and its models over a migrated point.db, with a menu of 1,000
// dishes against one of 100 (each size in a child process of this one, as the
// core is made once per process). Goal: the ratio under 10 and a keystroke
// under 50 ms at 1,000 dishes.

#include "MenuSeed.h"
#include "QmlCoreBench.h"
#include "records/Order.h"
#include "records/Shift.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kCategories = 10;
constexpr int kRounds = 40;
constexpr int kLoadTimeoutMs = 120000;

QString uuidOf(char kind, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n, 35, 10, QLatin1Char('0'));
}

template <typename Done>
bool waitFor(Done done)
{
    return waitUntil(done, kLoadTimeoutMs);
}

// One menu size: prints "<keystroke ns> <category switch ns>" (medians) on its standard output.
int measure(int argc, char **argv, int dishes)
{
    QmlCoreBench bench(argc, argv);
    if (!bench.start([&](QSqlDatabase db) { return seedMenu(db, dishes, kCategories); }, kLoadTimeoutMs))
        return 1;
    QQmlApplicationEngine &engine = *bench.engine;
    QmlAppCore &core = *bench.core;
    // The page shows the menu for the current order of the open shift.
    Shift shift;
    shift.set_uuid(uuidOf('s', 1));
    core.env()->generalShift.set(shift);
    Order order;
    order.uuid = uuidOf('o', 1);
    order.number = 1;
    core.env()->order.set(order);

    engine.loadData("import QtQuick\nimport zt4App\n"
                    "Window {\n"
                    "    width: 1280; height: 776; visible: true\n"
                    "    property alias menuPage: _menu\n"
                    "    MenuPage { id: _menu; anchors.fill: parent }\n"
                    "}\n",
                    QUrl(QStringLiteral("file:///menugrid/Page.qml")));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    auto *page = window->property("menuPage").value<QQuickItem *>();
    QMetaObject::invokeMethod(page, "activate");
    auto *grid = page->findChild<QQuickItem *>(QStringLiteral("menupage.menu_view"));
    auto *search = page->findChild<QQuickItem *>(QStringLiteral("menupage.search_input"));
    auto *chips = page->findChild<QQuickItem *>(QStringLiteral("menupage.category_view"));
    if (!grid || !search || !chips || !waitFor([&] { return grid->property("count").toInt() == dishes; })) {
        std::fprintf(stderr, "the grid did not show the menu (%d of %d dishes)\n",
                     grid ? grid->property("count").toInt() : -1, dishes);
        return 1;
    }
    toNextFrame(window, [] {});

    // Keystrokes: a word begun, a letter more, then another word, so that half the changes swap
    // the shown dishes for others and half narrow them.
    search->setProperty("isOpen", true);
    QList<qint64> keys;
    const QStringList texts{QStringLiteral("Б"), QStringLiteral("Бл"), QStringLiteral("С"), QStringLiteral("Су")};
    for (int i = 0; i < kRounds; ++i) {
        const QString text = texts.at(i % texts.size());
        keys << toNextFrame(window, [&] { search->setProperty("text", text); });
    }
    QMetaObject::invokeMethod(search, "beforeIconClicked");
    toNextFrame(window, [] {});

    // Category switches, chip by chip.
    QList<qint64> switches;
    for (int i = 0; i < kRounds; ++i) {
        const int index = i % kCategories;
        switches << toNextFrame(window, [&] {
            QMetaObject::invokeMethod(chips, "categoryClicked", Q_ARG(int, index + 1), Q_ARG(int, 0), Q_ARG(int, index));
        });
    }
    std::printf("%lld %lld\n", static_cast<long long>(medianNs(keys)), static_cast<long long>(medianNs(switches)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (argc > 2 && QByteArray(argv[1]) == "--dishes")
        return measure(1, argv, QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    struct Result
    {
        double keyMs = 0;
        double switchMs = 0;
    };
    auto run = [&](int dishes, Result &result) {
        return childMedians(QStringLiteral("--dishes"), dishes, result.keyMs, result.switchMs);
    };
    Result small;
    Result large;
    if (!run(100, small) || !run(1000, large)) {
        std::fprintf(stderr, "a measuring run failed\n");
        return 1;
    }
    std::printf("Menu grid, offscreen, median of %d changes each, to the next swapped frame\n", kRounds);
    std::printf("peer: the same page over 100 dishes\n");
    std::printf("search keystroke: 1,000 dishes %.2f ms, 100 dishes %.2f ms, ratio %.2f\n", large.keyMs, small.keyMs,
                large.keyMs / small.keyMs);
    std::printf("category switch: 1,000 dishes %.2f ms, 100 dishes %.2f ms, ratio %.2f\n", large.switchMs,
                small.switchMs, large.switchMs / small.switchMs);
    benchGoal(large.keyMs / small.keyMs < 10 && large.switchMs / small.switchMs < 10,
              QStringLiteral("ratios under 10"),
              QStringLiteral("keystroke %1, switch %2")
                  .arg(benchFigure(large.keyMs / small.keyMs, "x"), benchFigure(large.switchMs / small.switchMs, "x")));
    benchGoal(large.keyMs < 50, QStringLiteral("keystroke under 50 ms at 1,000 dishes"), benchFigure(large.keyMs, "ms"));
    return benchVerdict();
}
