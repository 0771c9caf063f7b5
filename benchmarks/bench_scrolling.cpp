// Scrolling as the waiter feels it, offscreen, inside the main window: Main loaded with its core
// on the demo point (the demo back office and the bar's register in a process of their own, a
// real mosquitto, the exchange running), signed in with the shift open. The point is then given
// a menu of 20,000 dishes and 5,000 orders of the open shift, written into point.db; the menu
// page (opened by a new order) scrolls its dish grid, then the orders page its list, each moved
// 40 px a frame from the top, every frame waited for. A frame is timed from the move until the
// window has swapped it; frames over 16 ms would be dropped at 60 Hz.
//
// The peer is the same view (same model, size, cells and spacing) with plain Rectangle delegates
// in an otherwise empty window: what the view and the renderer cost without the delegates' own
// work. Goal: no frame over 16 ms, quiet, for both the grid and the list.
//
// Run it on a quiet machine from build-bench/benchmarks/. Each pass moves the whole length of its
// view (0, the default); an argument sets a number of frames instead. The frames over 16 ms are
// listed with where the view was. Each pass prints its mean, 99th percentile and worst frame, and the
// GUI thread's processor time a frame: its own work, apart from its waits for a core.

#include "BenchSupport.h"
#include "WindowDay.h"
#include "env/AppEnv.h"
#include "records/Shift.h"
#include "services/syncDB/HttpSyncDBService.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include <time.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kDishes = 20000;
constexpr int kOrders = 5000;
constexpr qreal kStep = 40;
constexpr qint64 kBudgetNs = 16 * 1000 * 1000;
constexpr int kLoadTimeoutMs = 120000;
constexpr int kDefaultFrames = 0;
constexpr int kPatience = 30000;
// Ids above the demo point's own rows.
constexpr int kFirstDish = 100000;
constexpr int kFirstOrder = 100000;

QString uuidOf(char kind, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n, 35, 10, QLatin1Char('0'));
}

bool exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    std::fprintf(stderr, "cannot write the point: %s\n", qPrintable(query.lastError().text()));
    return false;
}

// Beside the demo point's own rows: the menu (names of one and two lines, some favourites, some
// on the stop list) in the category the menu page opens on, and the open shift's orders, each at one of the point's tables, some with a
// client, each with one receipt of a few lines, some paid.
bool seedPoint(QSqlDatabase db, const QString &shift, int category)
{
    QList<int> tables;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT id FROM `table` ORDER BY id")))
        return exec(query);
    while (query.next())
        tables << query.value(0).toInt();
    if (tables.isEmpty()) {
        std::fprintf(stderr, "the point has no table\n");
        return false;
    }
    bool ok = db.transaction();
    query.prepare(QStringLiteral("INSERT INTO menu (id, uuid, category_id, name, price, is_bulk, is_active, is_free_price, "
                                 "sort_position, is_favorite, is_stopped, measurement, created_at, updated_at) "
                                 "VALUES (?, ?, ?, ?, ?, 0, 1, 0, ?, ?, ?, 'шт', 0, 0)"));
    for (int id = 1; ok && id <= kDishes; ++id) {
        query.addBindValue(kFirstDish + id);
        query.addBindValue(uuidOf('m', id));
        query.addBindValue(category);
        query.addBindValue(id % 3 == 0 ? QStringLiteral("Суп-пюре из тыквы с гренками и сливками, порция %1").arg(id)
                                       : QStringLiteral("Блюдо %1").arg(id));
        query.addBindValue(10000 + (id % 50) * 1000);
        query.addBindValue(id);
        query.addBindValue(id % 7 == 0 ? 1 : 0);
        query.addBindValue(id % 97 == 0 ? 1 : 0);
        ok = exec(query);
    }
    query.prepare(QStringLiteral("INSERT INTO client (uuid, is_active, firstname, lastname, patronymic, phone_number, "
                                 "is_male) VALUES (?, 1, 'Иван', ?, 'Сергеевич', ?, 1)"));
    for (int n = 1; ok && n <= 200; ++n) {
        query.addBindValue(uuidOf('k', n));
        query.addBindValue(QStringLiteral("Петров-%1").arg(n));
        query.addBindValue(QStringLiteral("+7999%1").arg(n, 7, 10, QLatin1Char('0')));
        ok = exec(query);
    }
    QSqlQuery order(db);
    QSqlQuery receipt(db);
    QSqlQuery line(db);
    order.prepare(QStringLiteral("INSERT INTO `order` (id, uuid, shift_uuid, number, status, created_by, created_at, "
                                 "is_paid, is_delivery, table_id, client_uuid, comment) "
                                 "VALUES (?, ?, ?, ?, 'created', 1, ?, ?, 0, ?, ?, ?)"));
    receipt.prepare(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid) "
                                   "VALUES (?, ?, ?, 'full', ?)"));
    line.prepare(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, price, quantity, total, status, "
                                "created_at) VALUES (?, ?, ?, 15000, 1, 15000, ?, ?)"));
    int lines = 0;
    for (int n = 1; ok && n <= kOrders; ++n) {
        const bool paid = n % 4 == 0;
        order.addBindValue(kFirstOrder + n);
        order.addBindValue(uuidOf('o', n));
        order.addBindValue(shift);
        order.addBindValue(n);
        order.addBindValue(1700000000 + n * 60);
        order.addBindValue(paid ? 1 : 0);
        order.addBindValue(tables.at(n % tables.size()));
        order.addBindValue(n % 3 == 0 ? uuidOf('k', n % 200 + 1) : QString());
        order.addBindValue(n % 5 == 0 ? QStringLiteral("без лука") : QString());
        receipt.addBindValue(uuidOf('r', n));
        receipt.addBindValue(shift);
        receipt.addBindValue(uuidOf('o', n));
        receipt.addBindValue(paid ? 1 : 0);
        ok = exec(order) && exec(receipt);
        for (int i = 0; ok && i < 3; ++i) {
            ++lines;
            line.addBindValue(uuidOf('i', lines));
            line.addBindValue(uuidOf('r', n));
            line.addBindValue(kFirstDish + (lines % kDishes) + 1);
            line.addBindValue(i == 0 ? QStringLiteral("ready") : QStringLiteral("pending"));
            line.addBindValue(1700000000 + lines);
            ok = exec(line);
        }
    }
    return ok && db.commit();
}

template <typename Done>
bool waitFor(Done done, int timeoutMs = kLoadTimeoutMs)
{
    return waitUntil(done, timeoutMs);
}

// One frame shown: waits for the window's next swap.
void waitFrame(QQuickWindow *window)
{
    QEventLoop loop;
    const QMetaObject::Connection swapped =
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    window->update();
    loop.exec();
    QObject::disconnect(swapped);
}

// The exchange's rounds that brought rows, as they ran, in ms of the process's clock: an
// over-long frame is told with the round it fell in, since a round's writes and the reloads it
// starts share the cores.
struct ExchangeRounds
{
    QElapsedTimer clock;
    std::mutex mutex;
    QList<std::pair<qint64, qint64>> spans; // start, end (-1 while it runs)
    QList<QStringList> changed;              // the tables each round changed here

    void watch(HttpSyncDBService *service)
    {
        clock.start();
        // Told on the exchange's own thread, as it goes.
        QObject::connect(
            service, &HttpSyncDBService::tableSyncing, service,
            [this](const QString &) {
                std::lock_guard lock(mutex);
                if (spans.isEmpty() || spans.last().second >= 0) {
                    spans.append({clock.elapsed(), -1});
                    changed.append(QStringList());
                }
            },
            Qt::DirectConnection);
        QObject::connect(
            service, &HttpSyncDBService::tableSynced, service,
            [this](const QString &table) {
                std::lock_guard lock(mutex);
                if (!changed.isEmpty())
                    changed.last() << table;
            },
            Qt::DirectConnection);
        QObject::connect(
            service, &HttpSyncDBService::syncFinished, service,
            [this] {
                std::lock_guard lock(mutex);
                if (!spans.isEmpty() && spans.last().second < 0)
                    spans.last().second = clock.elapsed();
            },
            Qt::DirectConnection);
    }
    // The round that ran within `margin` ms of the frame, its times from the frame's start; empty for none.
    QString around(qint64 from, qint64 to, qint64 margin = 100)
    {
        std::lock_guard lock(mutex);
        for (qsizetype i = 0; i < spans.size(); ++i) {
            const qint64 end = spans.at(i).second < 0 ? clock.elapsed() : spans.at(i).second;
            if (spans.at(i).first - margin <= to && from <= end + margin)
                return QStringLiteral("beside the exchange's round %1 (its writes from %2 to %3 ms of the frame; "
                                      "changed so far: %4)")
                    .arg(i + 1)
                    .arg(spans.at(i).first - from)
                    .arg(end - from)
                    .arg(changed.at(i).isEmpty() ? QStringLiteral("none") : changed.at(i).join(QLatin1String(", ")));
        }
        return {};
    }
    void print()
    {
        std::lock_guard lock(mutex);
        for (qsizetype i = 0; i < spans.size(); ++i) {
            std::printf("  exchange round %lld: writes at %lld ms for %lld ms, changed %s\n", qint64(i + 1),
                        spans.at(i).first, spans.at(i).second < 0 ? -1 : spans.at(i).second - spans.at(i).first,
                        changed.at(i).isEmpty() ? "nothing" : qPrintable(changed.at(i).join(QLatin1String(", "))));
        }
    }
};

ExchangeRounds g_rounds;

// The calling thread's processor time, in ns: what a pass cost the GUI thread, apart from its waits for a core.
qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Pass
{
    qint64 cpuNs = 0; // the GUI thread's processor time over the pass
    QList<qint64> frames;
    QList<qreal> at;     // the view's contentY of each frame
    QList<qint64> since; // when it began, in ms from the pass's start
    QList<QString> beside; // the exchange's round it fell in, for the frames over

    qint64 worst() const { return frames.isEmpty() ? 0 : *std::max_element(frames.begin(), frames.end()); }
    int over() const
    {
        return int(std::count_if(frames.begin(), frames.end(), [](qint64 ns) { return ns > kBudgetNs; }));
    }
    double share() const { return frames.isEmpty() ? 0 : 100.0 * over() / frames.size(); }
    double meanMs() const
    {
        qint64 sum = 0;
        for (qint64 ns : frames)
            sum += ns;
        return frames.isEmpty() ? 0 : double(sum) / frames.size() / 1e6;
    }
    double cpuMs() const { return frames.isEmpty() ? 0 : double(cpuNs) / frames.size() / 1e6; }
    double p99Ms() const { return frames.isEmpty() ? 0 : double(percentile99Ns(frames)) / 1e6; }
};

// Moves the view 40 px a frame from the top until its end (or `limit` frames),
// timing each move until the frame that shows it is swapped.
Pass scroll(QQuickWindow *window, QQuickItem *view, int limit)
{
    view->setProperty("contentY", view->property("originY").toReal());
    waitFrame(window);
    waitFrame(window);
    Pass pass;
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuAtStart = threadCpuNs();
    const qreal end = view->property("originY").toReal() + view->property("contentHeight").toReal()
        - view->height();
    for (qreal y = view->property("contentY").toReal() + kStep; y <= end && (limit <= 0 || pass.frames.size() < limit);
         y += kStep) {
        QEventLoop loop;
        const QMetaObject::Connection swapped =
            QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QElapsedTimer timer;
        timer.start();
        view->setProperty("contentY", y);
        window->update();
        loop.exec();
        pass.frames << timer.nsecsElapsed();
        pass.at << y;
        pass.since << clock.elapsed() - pass.frames.last() / 1000000;
        const qint64 now = g_rounds.clock.isValid() ? g_rounds.clock.elapsed() : 0;
        pass.beside << (pass.frames.last() > kBudgetNs ? g_rounds.around(now - pass.frames.last() / 1000000, now) : QString());
        QObject::disconnect(swapped);
    }
    pass.cpuNs = threadCpuNs() - cpuAtStart;
    return pass;
}

void print(const char *title, const Pass &real, const Pass &peer)
{
    std::printf("%s\n", title);
    std::printf("  real:  %6lld frames, over 16 ms %5d (%.2f %%), worst %6.1f ms, mean %5.2f ms, 99th percentile "
                "%5.2f ms; the GUI thread's processor time %5.2f ms a frame\n",
                qint64(real.frames.size()), real.over(), real.share(), double(real.worst()) / 1e6, real.meanMs(),
                real.p99Ms(), real.cpuMs());
    for (qsizetype i = 0; i < real.frames.size(); ++i) {
        if (real.frames.at(i) > kBudgetNs)
            std::printf("    frame %lld at %.0f px, %lld ms into the pass: %.1f ms%s\n", qint64(i), real.at.at(i),
                        real.since.at(i), double(real.frames.at(i)) / 1e6,
                        real.beside.at(i).isEmpty() ? "" : qPrintable(QStringLiteral(", ") + real.beside.at(i)));
    }
    std::printf("  peer:  %6lld frames, over 16 ms %5d (%.2f %%), worst %6.1f ms, mean %5.2f ms, 99th percentile "
                "%5.2f ms; the GUI thread's processor time %5.2f ms a frame (plain Rectangle delegates)\n",
                qint64(peer.frames.size()), peer.over(), peer.share(), double(peer.worst()) / 1e6, peer.meanMs(),
                peer.p99Ms(), peer.cpuMs());
    std::printf("  ratio: worst %.2f, mean %.2f of the peer (goal: no frame over 16 ms, quiet)\n",
                double(real.worst()) / double(std::max<qint64>(peer.worst(), 1)),
                real.meanMs() / std::max(peer.meanMs(), 1e-9));
}

// A window with only the view's peer: the same model, size and cells, plain tiles.
const QByteArray kGridPeer = "import QtQuick\n"
                             "Window {\n"
                             "    property alias view: _view\n"
                             "    visible: true\n"
                             "    GridView {\n"
                             "        id: _view\n"
                             "        clip: true\n"
                             "        delegate: Item {\n"
                             "            width: GridView.view.cellWidth; height: GridView.view.cellHeight\n"
                             "            Rectangle { anchors.fill: parent; anchors.margins: 4; radius: 12; color: '#2b2d33' }\n"
                             "        }\n"
                             "    }\n"
                             "}\n";
const QByteArray kListPeer = "import QtQuick\n"
                             "Window {\n"
                             "    property alias view: _view\n"
                             "    visible: true\n"
                             "    ListView {\n"
                             "        id: _view\n"
                             "        clip: true\n"
                             "        delegate: Rectangle { width: ListView.view.width; height: 76; radius: 12; color: '#2b2d33' }\n"
                             "    }\n"
                             "}\n";

// Loads the peer window with the real view's geometry and model.
std::unique_ptr<QQuickWindow> peerOf(QQmlEngine *engine, const QByteArray &source, QQuickItem *real,
                                      QQuickWindow *realWindow)
{
    QQmlComponent component(engine);
    component.setData(source, QUrl(QStringLiteral("file:///scrolling/Peer.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return {};
    }
    window->resize(realWindow->size());
    auto *view = window->property("view").value<QQuickItem *>();
    const QPointF at = real->mapToScene(QPointF(0, 0));
    view->setPosition(at);
    view->setSize(real->size());
    for (const char *name : {"cellWidth", "cellHeight", "spacing", "bottomMargin", "cacheBuffer"}) {
        const QVariant value = real->property(name);
        if (value.isValid())
            view->setProperty(name, value);
    }
    view->setProperty("model", real->property("model"));
    return window;
}

// The point's rows written on a connection of the benchmark's own, beside the core's.
bool seedPoint(const QString &shift, int category)
{
    const QString name = QStringLiteral("scrolling-seed");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/point.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        ok = db.open() && seedPoint(db, shift, category);
        if (!ok)
            std::fprintf(stderr, "cannot write the point: %s\n", qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The page the window's stack shows, settled.
bool settledOn(QObject *root, const QString &page)
{
    return QTest::qWaitFor(
        [&] {
            QObject *stack = root->findChild<QObject *>(QStringLiteral("stackView"));
            return DemoPointHarness::currentPage(root) == page && stack && !stack->property("busy").toBool();
        },
        kPatience);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--office") == 0)
        return WindowDay::office(argc, argv);
    const int limit = argc > 1 ? QByteArray(argv[1]).toInt() : kDefaultFrames;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A frame is rendered as soon as it is asked for, not after the platform's idle wait.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    WindowDay::Process process(argv[0]);
    WindowDay::Start day;
    if (!day.start(process.port))
        return 1;
    QmlAppCore *core = day.core;
    g_rounds.watch(core->syncDBService());
    QQmlEngine *engine = day.engine.get();
    QObject *root = day.engine->rootObjects().value(0);
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (!window)
        return 1;
    QQuickItem *header = root->findChild<QQuickItem *>(QStringLiteral("main.header"));
    QQuickItem *grid = nullptr;
    // The menu page, opened by a new order as a waiter opens it, on its first category.
    const auto openMenu = [&] {
        QMetaObject::invokeMethod(core, "runAction", Q_ARG(QString, QStringLiteral("create_order_clicked")),
                                  Q_ARG(QJsonObject, QJsonObject()));
        grid = root->findChild<QQuickItem *>(QStringLiteral("menupage.menu_view"));
        return settledOn(root, QStringLiteral("menupage")) && grid;
    };
    const auto backToOrders = [&] {
        return DemoPointHarness::tap(window, DemoPointHarness::shown(header, QStringLiteral("headerwidget.button_back")),
                                     kPatience)
               && settledOn(root, QStringLiteral("orderpage"));
    };
    if (!openMenu() || !waitFor([&] { return grid->property("count").toInt() > 0; })) {
        std::fprintf(stderr, "the menu page did not open\n");
        return 1;
    }
    const auto *shownDishes = grid->property("model").value<QAbstractItemModel *>();
    const int category =
        shownDishes->data(shownDishes->index(0, 0), shownDishes->roleNames().key("categoryId")).toInt();
    if (!backToOrders()) {
        std::fprintf(stderr, "the orders page did not come back\n");
        return 1;
    }
    // The pages show the rows after their reload: the menu page's on the next order, the orders page's on the return.
    if (!seedPoint(core->env()->generalShift.value().uuid, category))
        return 1;
    if (!openMenu()) {
        std::fprintf(stderr, "the menu page did not open again\n");
        return 1;
    }
    auto *menuPage = root->findChild<QQuickItem *>(QStringLiteral("menupage"));
    if (!menuPage || !waitFor([&] { return grid->property("count").toInt() >= kDishes; })) {
        std::fprintf(stderr, "the grid did not show the menu (%d dishes)\n", grid ? grid->property("count").toInt() : -1);
        return 1;
    }
    const int dishes = grid->property("count").toInt();
    waitFrame(window);
    const int menuObjects = int(menuPage->findChildren<QObject *>().size());
    const qint64 gridAt = g_rounds.clock.elapsed();
    const Pass gridReal = scroll(window, grid, limit);
    // Its shape read while the page is shown.
    const QString gridTitle = QStringLiteral("menu grid, %1 dishes, %2 columns, cache buffer %3 px")
                                  .arg(dishes)
                                  .arg(int(grid->width() / grid->property("cellWidth").toReal()))
                                  .arg(grid->property("cacheBuffer").toInt());
    Pass gridPeer;
    {
        std::unique_ptr<QQuickWindow> peer = peerOf(engine, kGridPeer, grid, window);
        if (!peer)
            return 1;
        auto *view = peer->property("view").value<QQuickItem *>();
        waitFrame(peer.get());
        gridPeer = scroll(peer.get(), view, limit);
    }

    // Back to the orders page, which reloads its list.
    if (!backToOrders()) {
        std::fprintf(stderr, "the orders page did not come back\n");
        return 1;
    }
    auto *ordersPage = root->findChild<QQuickItem *>(QStringLiteral("orderpage"));
    auto *list = root->findChild<QQuickItem *>(QStringLiteral("orderpage.listview"));
    if (!ordersPage || !list || !waitFor([&] { return list->property("count").toInt() >= kOrders; })) {
        std::fprintf(stderr, "the list did not show the orders (%d orders)\n", list ? list->property("count").toInt() : -1);
        return 1;
    }
    const int orders = list->property("count").toInt();
    waitFrame(window);
    const int ordersObjects = int(ordersPage->findChildren<QObject *>().size());
    const int windowObjects = int(window->findChildren<QObject *>().size());
    const qint64 listAt = g_rounds.clock.elapsed();
    const Pass listReal = scroll(window, list, limit);
    Pass listPeer;
    {
        std::unique_ptr<QQuickWindow> peer = peerOf(engine, kListPeer, list, window);
        if (!peer)
            return 1;
        auto *view = peer->property("view").value<QQuickItem *>();
        waitFrame(peer.get());
        listPeer = scroll(peer.get(), view, limit);
    }

    std::printf("Scrolling 40 px a frame inside the main window, offscreen, %dx%d window\n", window->width(),
                window->height());
    // The script engine's collections walk every live object: the objects each page holds before its pass
    // (the views' tiles and cards have no object parent and are not among them).
    std::printf("objects held: menu page %d, orders page %d, the whole window %d\n", menuObjects, ordersObjects,
                windowObjects);
    print(qPrintable(gridTitle), gridReal, gridPeer);
    print(qPrintable(QStringLiteral("order list, %1 orders, cache buffer %2 px")
                         .arg(orders)
                         .arg(list->property("cacheBuffer").toInt())),
          listReal, listPeer);
    std::printf("the grid's pass began at %lld ms, the list's at %lld ms\n", gridAt, listAt);
    g_rounds.print();
    const auto frames = [](const Pass &real) {
        return QStringLiteral("%1 of %2 over, worst %3")
            .arg(real.over())
            .arg(real.frames.size())
            .arg(benchFigure(double(real.worst()) / 1e6, "ms", 1));
    };
    benchGoal(gridReal.over() == 0, QStringLiteral("no frame of the grid over 16 ms"), frames(gridReal));
    benchGoal(listReal.over() == 0, QStringLiteral("no frame of the list over 16 ms"), frames(listReal));
    const int verdict = benchVerdict();
    day.stopOthers();
    // Torn down after the core, the pages would only log their bindings failing: the process ends here.
    std::_Exit(verdict);
}
