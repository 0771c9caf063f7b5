// Scrolling as the waiter feels it, offscreen: the menu page's dish grid over a
// menu of 20,000 dishes and the orders page's list over 5,000 orders of the
// open shift, each moved 40 px a frame from the top, every frame waited for.
// Both are the real pages (their real delegates) on the real core and its
// models, reading a migrated point.db. A frame is timed from the move until
// the window has swapped it; frames over 16 ms would be dropped at 60 Hz.
//
// The peer is the same view (same model, size, cells and spacing) with plain
// Rectangle delegates in an otherwise empty window: what the view and the
// renderer cost without the delegates' own work. Goal: no frame over 16 ms,
// quiet, for both the grid and the list.
//
// Run it on a quiet machine from build-bench/benchmarks/. Each pass moves
// 3,000 frames (120,000 px: 900 rows of the grid, 1,400 orders); an argument
// sets another number, 0 the whole length of each view.

#include "AppStart.h"
#include "BenchEntry.h"
#include "BenchSupport.h"
#include "QmlAppCore.h"
#include "records/Order.h"
#include "records/Shift.h"
#include "services/db/DBService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>


#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kDishes = 20000;
constexpr int kOrders = 5000;
constexpr int kCategories = 40;
constexpr qreal kStep = 40;
constexpr qint64 kBudgetNs = 16 * 1000 * 1000;
constexpr int kLoadTimeoutMs = 120000;
constexpr int kDefaultFrames = 3000;
const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000000");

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

// The menu (names of one and two lines, some favourites, some on the stop
// list) and the open shift's orders, each with a table, a client and one
// receipt of a few lines, some paid; the last order holds the first dishes.
bool seedPoint(QSqlDatabase db)
{
    bool ok = db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO hall (id, name) VALUES (1, 'Основной зал')"));
    ok = ok && exec(query);
    query.prepare(QStringLiteral("INSERT INTO order_status (id, name, title, color) VALUES (1, 'created', 'Новый', '#64CC64')"));
    ok = ok && exec(query);
    query.prepare(QStringLiteral("INSERT INTO `table` (id, hall_id, name, x, y, width, height, shape, max_guests) "
                                 "VALUES (?, 1, ?, 0, 0, 1, 1, 'square', 4)"));
    for (int id = 1; ok && id <= 30; ++id) {
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("Стол %1").arg(id));
        ok = exec(query);
    }
    query.prepare(QStringLiteral("INSERT INTO menu_category (id, uuid, name) VALUES (?, ?, ?)"));
    for (int id = 1; ok && id <= kCategories; ++id) {
        query.addBindValue(id);
        query.addBindValue(uuidOf('c', id));
        query.addBindValue(QStringLiteral("Раздел %1").arg(id));
        ok = exec(query);
    }
    query.prepare(QStringLiteral("INSERT INTO menu (id, uuid, category_id, name, price, is_bulk, is_active, is_free_price, "
                                 "sort_position, is_favorite, is_stopped, measurement, created_at, updated_at) "
                                 "VALUES (?, ?, ?, ?, ?, 0, 1, 0, ?, ?, ?, 'шт', 0, 0)"));
    for (int id = 1; ok && id <= kDishes; ++id) {
        query.addBindValue(id);
        query.addBindValue(uuidOf('m', id));
        query.addBindValue(id % kCategories + 1);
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
        order.addBindValue(n);
        order.addBindValue(uuidOf('o', n));
        order.addBindValue(kShift);
        order.addBindValue(n);
        order.addBindValue(1700000000 + n * 60);
        order.addBindValue(paid ? 1 : 0);
        order.addBindValue(n % 30 + 1);
        order.addBindValue(n % 3 == 0 ? uuidOf('k', n % 200 + 1) : QString());
        order.addBindValue(n % 5 == 0 ? QStringLiteral("без лука") : QString());
        receipt.addBindValue(uuidOf('r', n));
        receipt.addBindValue(kShift);
        receipt.addBindValue(uuidOf('o', n));
        receipt.addBindValue(paid ? 1 : 0);
        ok = exec(order) && exec(receipt);
        for (int i = 0; ok && i < 3; ++i) {
            ++lines;
            line.addBindValue(uuidOf('i', lines));
            line.addBindValue(uuidOf('r', n));
            line.addBindValue(n == kOrders ? i + 1 : (lines % kDishes) + 1);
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

struct Pass
{
    QList<qint64> frames;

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
};

// Moves the view 40 px a frame from the top until its end (or `limit` frames),
// timing each move until the frame that shows it is swapped.
Pass scroll(QQuickWindow *window, QQuickItem *view, int limit)
{
    view->setProperty("contentY", view->property("originY").toReal());
    waitFrame(window);
    waitFrame(window);
    Pass pass;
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
        QObject::disconnect(swapped);
    }
    return pass;
}

void print(const char *title, const Pass &real, const Pass &peer)
{
    std::printf("%s\n", title);
    std::printf("  real:  %6lld frames, over 16 ms %5d (%.2f %%), worst %6.1f ms, mean %5.2f ms\n",
                qint64(real.frames.size()), real.over(), real.share(), double(real.worst()) / 1e6, real.meanMs());
    std::printf("  peer:  %6lld frames, over 16 ms %5d (%.2f %%), worst %6.1f ms, mean %5.2f ms (plain Rectangle "
                "delegates)\n",
                qint64(peer.frames.size()), peer.over(), peer.share(), double(peer.worst()) / 1e6, peer.meanMs());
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A frame is rendered as soon as it is asked for, not after the platform's idle wait.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    BenchHome home;
    const int limit = argc > 1 ? QByteArray(argv[1]).toInt() : kDefaultFrames;
    // The back office is a loopback port that never answers: nothing leaves the machine.
    SilentHostArguments arguments(argv[0]);
    QApplication app(arguments.count, arguments.values);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    AppStart::setIdentity(app);
    AppStart::setVersion(app);
    AppStart::useInterfaceFont(app);
    BenchHome::quiet();

    // The real migrations make point.db; the point is written into it before the core opens it.
    {
        DBService database;
        database.run();
        if (!database.connection().isOpen() || !seedPoint(database.connection())) {
            std::fprintf(stderr, "cannot seed the point\n");
            return 1;
        }
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QmlAppCore core(&engine, AppCore::Start::Now);
    if (!waitFor([&] { return core.isReady(); })) {
        std::fprintf(stderr, "the core never became ready\n");
        return 1;
    }
    Shift shift;
    shift.set_uuid(kShift);
    core.env()->generalShift.set(shift);
    Order order;
    order.uuid = uuidOf('o', kOrders);
    order.number = kOrders;
    core.env()->order.set(order);

    engine.loadData("import QtQuick\n"
                    "import zt4App\n"
                    "Window {\n"
                    "    width: 1280; height: 776; visible: true\n"
                    "    property alias menuPage: _menu\n"
                    "    property alias ordersPage: _orders\n"
                    "    MenuPage { id: _menu; anchors.fill: parent; visible: false }\n"
                    "    OrdersPage { id: _orders; anchors.fill: parent; visible: false }\n"
                    "}\n",
                    QUrl(QStringLiteral("file:///scrolling/Pages.qml")));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        std::fprintf(stderr, "the pages did not load\n");
        return 1;
    }
    auto *menuPage = window->property("menuPage").value<QQuickItem *>();
    auto *ordersPage = window->property("ordersPage").value<QQuickItem *>();

    // The menu page, shown as the stack shows it.
    menuPage->setVisible(true);
    QMetaObject::invokeMethod(menuPage, "activate");
    auto *grid = menuPage->findChild<QQuickItem *>(QStringLiteral("menupage.menu_view"));
    if (!grid || !waitFor([&] { return grid->property("count").toInt() == kDishes; })) {
        std::fprintf(stderr, "the grid did not show the menu (%d dishes)\n", grid ? grid->property("count").toInt() : -1);
        return 1;
    }
    waitFrame(window);
    const int menuObjects = int(menuPage->findChildren<QObject *>().size());
    const Pass gridReal = scroll(window, grid, limit);
    menuPage->setVisible(false);
    QMetaObject::invokeMethod(menuPage, "deactivate");
    waitFrame(window);
    Pass gridPeer;
    {
        std::unique_ptr<QQuickWindow> peer = peerOf(&engine, kGridPeer, grid, window);
        if (!peer)
            return 1;
        auto *view = peer->property("view").value<QQuickItem *>();
        waitFrame(peer.get());
        gridPeer = scroll(peer.get(), view, limit);
    }

    // The orders page.
    ordersPage->setVisible(true);
    core.orderPage()->enabled();
    auto *list = ordersPage->findChild<QQuickItem *>(QStringLiteral("orderpage.listview"));
    if (!list || !waitFor([&] { return list->property("count").toInt() == kOrders; })) {
        std::fprintf(stderr, "the list did not show the orders (%d orders)\n", list ? list->property("count").toInt() : -1);
        return 1;
    }
    waitFrame(window);
    const int ordersObjects = int(ordersPage->findChildren<QObject *>().size());
    const int windowObjects = int(window->findChildren<QObject *>().size());
    const Pass listReal = scroll(window, list, limit);
    ordersPage->setVisible(false);
    waitFrame(window);
    Pass listPeer;
    {
        std::unique_ptr<QQuickWindow> peer = peerOf(&engine, kListPeer, list, window);
        if (!peer)
            return 1;
        auto *view = peer->property("view").value<QQuickItem *>();
        waitFrame(peer.get());
        listPeer = scroll(peer.get(), view, limit);
    }

    std::printf("Scrolling 40 px a frame, offscreen, %dx%d window\n", window->width(), window->height());
    // The script engine's collections walk every live object: the objects each page holds before its pass
    // (the views' tiles and cards have no object parent and are not among them).
    std::printf("objects held: menu page %d, orders page %d, the whole window %d\n", menuObjects, ordersObjects,
                windowObjects);
    print(qPrintable(QStringLiteral("menu grid, %1 dishes, %2 columns, cache buffer %3 px")
                         .arg(kDishes)
                         .arg(int(grid->width() / grid->property("cellWidth").toReal()))
                         .arg(grid->property("cacheBuffer").toInt())),
          gridReal, gridPeer);
    print(qPrintable(QStringLiteral("order list, %1 orders, cache buffer %2 px")
                         .arg(kOrders)
                         .arg(list->property("cacheBuffer").toInt())),
          listReal, listPeer);
    benchGoal(gridReal.over() == 0, QStringLiteral("no frame of the grid over 16 ms"));
    benchGoal(listReal.over() == 0, QStringLiteral("no frame of the list over 16 ms"));
    // Torn down after the core, the pages would only log their bindings failing: the process ends here.
    std::_Exit(benchVerdict());
}
