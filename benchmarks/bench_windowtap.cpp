// A tap as the waiter feels it, through the real window: Main on the demo point with 200 open
// orders and a menu of 200 dishes, the demo back office and the bar's register in a process of
// their own, a real mosquitto and the exchange running. Each time runs from a mouse press and
// release at the control's place to the first swapped frame that shows what the tap did:
// - "Добавить" on a dish's tile, to the frame whose receipt total shows the new amount;
// - "Оплатить" on the menu page, to the payment page's first frame;
// - "Оплатить" on the payment page with cash chosen, to the orders page's first frame.
// The adds are timed on two roads: each tap once the screen is at rest, and in bursts of four quick
// taps, each coming as soon as the last one's total is shown, while its reloads (the lines, the
// tiles' counts) are still on their way, as a waiter taps four dishes in a row.
// Beside the window a writer of the benchmark's own writes and syncs a file in the point
// database's folder in a loop, as the exchange's commits do, so that the disk's sync is shared as
// on a busy terminal: a tap's total must not wait for it.
// Peer: a frame of the same window with nothing changed (an update to its swap).
// Goals: the add median within 33 ms (two frames) and its 99th percentile within 50 ms, on each
// road; the payment page within 100 ms; the cash payment within 150 ms (medians).
//
// The same taps are then timed again on the Xvfb screen with software OpenGL (a child process run
// through xvfb-run, with its own writer), where every frame is drawn on the CPU: their figures are
// printed beside the offscreen ones, with the goal of an add median within 50 ms there.
//
// Run by hand: ./bench_windowtap [orders paid on each road, default 50; each order takes 4 dishes, so
// the 99th percentile is of 200 adds, not the slowest of a few dozen]
#include "BenchSupport.h"
#include "WindowDay.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>

#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kOpenOrders = 200;
constexpr int kDishes = 200;
// A tile's "Добавить" turns into its count once the dish is in the order: four tiles a row.
constexpr int kDishesPerOrder = 4;
constexpr int kWarmOrders = 2;
constexpr int kDefaultOrders = 50;
constexpr int kPatience = 30000;
// Set in the child that takes the taps on the Xvfb screen; its figures go to the parent in one line.
constexpr char kScreenVariable[] = "ZT4_TAP_XVFB";
constexpr char kFiguresMark[] = "xvfb figures:";

// The child's store grown: the menu to kDishes with dishes of the first category.
void growMenu(BackofficeStandin &backOffice)
{
    BackofficeStore &store = backOffice.store();
    // Further dishes made like the first one (its stock item of their own).
    const QJsonArray menu = store.rows(QStringLiteral("menu"));
    const QJsonArray stock = store.rows(QStringLiteral("nomenclature"));
    QJsonObject dish = menu.at(0).toObject();
    QJsonObject item = stock.at(0).toObject();
    for (int id = 1000, n = int(menu.size()); n < kDishes; ++id, ++n) {
        item.insert(QStringLiteral("id"), id);
        item.insert(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        item.insert(QStringLiteral("name"), QStringLiteral("Блюдо дня %1").arg(n));
        store.put(QStringLiteral("nomenclature"), item, backOffice.now());
        dish.insert(QStringLiteral("id"), id);
        dish.insert(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        dish.insert(QStringLiteral("name"), QStringLiteral("Блюдо дня %1").arg(n));
        dish.insert(QStringLiteral("nomenclature_id"), id);
        // First in their category, so the tiles a finger reaches are plain dishes.
        dish.insert(QStringLiteral("sort_position"), n - kDishes);
        dish.insert(QStringLiteral("price"), 10000 + n * 100);
        store.put(QStringLiteral("menu"), dish, backOffice.now());
    }
}

// The other writer on the disk: a block written and synced, again and again, a few milliseconds
// apart, as the exchange writes its received rows; stopped and its file removed when it goes.
class DiskWriter
{
public:
    explicit DiskWriter(const QString &folder)
        : m_path((folder + QStringLiteral("/other-writer.bin")).toLocal8Bit())
    {
        m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (m_fd >= 0)
            m_thread = std::thread([this] { run(); });
    }
    ~DiskWriter() { stop(); }
    DiskWriter(const DiskWriter &) = delete;
    DiskWriter &operator=(const DiskWriter &) = delete;
    // Also before the process ends by _Exit, which runs no destructor.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_path.constData());
            m_fd = -1;
        }
    }
    bool running() const { return m_fd >= 0; }
    qint64 syncs() const { return m_syncs; }
    QList<qint64> syncTimes() const
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        return m_times;
    }

private:
    void run()
    {
        const QByteArray block(16 * 1024, 'w');
        off_t at = 0;
        QElapsedTimer timer;
        while (!m_stop) {
            // A file of its own that keeps growing to a few megabytes, then starts over.
            if (::pwrite(m_fd, block.constData(), size_t(block.size()), at) != block.size())
                return;
            at = (at + block.size()) % (4 * 1024 * 1024);
            timer.start();
            if (::fdatasync(m_fd) != 0)
                return;
            {
                const std::lock_guard<std::mutex> locked(m_lock);
                m_times << timer.nsecsElapsed();
            }
            ++m_syncs;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray m_path;
    int m_fd = -1;
    std::atomic_bool m_stop{false};
    std::atomic<qint64> m_syncs{0};
    mutable std::mutex m_lock;
    QList<qint64> m_times;
    std::thread m_thread;
};

class Window
{
public:
    Window(QmlAppCore *core, QQmlApplicationEngine *engine)
        : m_core(core)
        , m_engine(engine)
    {
    }

    QObject *root() const { return m_engine->rootObjects().value(0); }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root()); }
    QQuickItem *item(const QString &name) const { return root() ? root()->findChild<QQuickItem *>(name) : nullptr; }
    QString page() const { return DemoPointHarness::currentPage(root()); }
    bool settledOn(const QString &name) const
    {
        return QTest::qWaitFor(
            [&] {
                QObject *stack = root()->findChild<QObject *>(QStringLiteral("stackView"));
                return page() == name && stack && !stack->property("busy").toBool();
            },
            kPatience);
    }
    void runAction(const QString &name, const QJsonObject &args = {}) const
    {
        QMetaObject::invokeMethod(m_core, "runAction", Q_ARG(QString, name), Q_ARG(QJsonObject, args));
    }
    QString order() const { return m_core->property("qmlEnv").value<QObject *>()->property("orderUuid").toString(); }
    qint64 menuTotal() const
    {
        return m_core->property("menuPage").value<QObject *>()->property("totalAmount").toLongLong();
    }

    // A new order, stored, empty and shown on the menu page.
    bool newOrder() const
    {
        const QString before = order();
        runAction(QStringLiteral("create_order_clicked"));
        return settledOn(QStringLiteral("menupage"))
               && QTest::qWaitFor([&] { return !order().isEmpty() && order() != before; }, kPatience)
               && QTest::qWaitFor(
                   [&] {
                       return DemoPointHarness::readPoint(
                                  QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE uuid = '%1'").arg(order()))
                                  .value(0).value(0).toInt() == 1;
                   },
                   kPatience)
               && QTest::qWaitFor([&] { return menuTotal() == 0; }, kPatience);
    }

    // The add buttons of the tiles the menu page shows now, by their dish's id.
    QList<QPair<int, QQuickItem *>> addButtons() const
    {
        static const QRegularExpression name(QStringLiteral("^menupage\\.menu\\.(\\d+)\\.add$"));
        QList<QPair<int, QQuickItem *>> found;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *scope) {
            if (!scope->isVisible())
                return;
            const QRegularExpressionMatch match = name.match(scope->objectName());
            if (match.hasMatch() && DemoPointHarness::underFinger(window(), scope))
                found.append({match.captured(1).toInt(), scope});
            for (QQuickItem *child : scope->childItems())
                walk(child);
        };
        if (QQuickItem *page = item(QStringLiteral("menupage")))
            walk(page);
        return found;
    }

    // From a press and release at the target's centre to the first swapped frame after which
    // shown() holds; -1 when it does not come within the patience.
    // A quick tap does not wait for the screen to rest: only for the target to be there.
    template <typename Shown>
    qint64 tapToFrame(QQuickItem *target, Shown shown, bool quick = false) const
    {
        if (quick ? !(target->isVisible() && target->isEnabled() && DemoPointHarness::underFinger(window(), target))
                  : !DemoPointHarness::readyToTap(window(), target, kPatience))
            return -1;
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        qint64 at = -1;
        QElapsedTimer timer;
        // Waited for in a running event loop, as the terminal's own: a poll that sleeps between its
        // looks (10 ms each) holds every hand-over from the pool to the GUI thread until its next look.
        QEventLoop loop;
        const QMetaObject::Connection swapped = QObject::connect(window(), &QQuickWindow::frameSwapped, &loop, [&] {
            if (at < 0 && shown()) {
                at = timer.nsecsElapsed();
                loop.quit();
            }
        });
        QTimer::singleShot(kPatience, &loop, &QEventLoop::quit);
        timer.start();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre);
        if (at < 0)
            loop.exec();
        QObject::disconnect(swapped);
        return at;
    }

    // An update of the unchanged window to its swap.
    qint64 idleFrame() const
    {
        QTest::qWait(50);
        return toNextFrame(window(), [] {});
    }

private:
    QmlAppCore *m_core;
    QQmlApplicationEngine *m_engine;
};

struct Times
{
    QList<qint64> add;
    QList<qint64> burst;
    QList<qint64> payment;
    QList<qint64> cash;
    QList<qint64> idle;
};

// One order as a waiter takes it by taps, the dishes at rest or in a burst; false with a word on
// stderr where it stops.
bool takeOrder(const Window &window, Times *times, bool burst = false)
{
    if (!window.newOrder()) {
        std::fprintf(stderr, "no new order\n");
        return false;
    }
    QList<QPair<int, QQuickItem *>> buttons = window.addButtons();
    if (buttons.size() < kDishesPerOrder) {
        std::fprintf(stderr, "the menu page shows %d add buttons\n", int(buttons.size()));
        window.window()->grabWindow().save(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_windowtap-stopped.png"));
        return false;
    }
    QQuickItem *bill = window.item(QStringLiteral("menupage.order_item_widget.bill"));
    // In a burst each tap is shown once the total holds it and every tap before it.
    qint64 expected = window.menuTotal();
    for (int i = 0; i < kDishesPerOrder; ++i) {
        const qint64 before = burst ? expected : window.menuTotal();
        const qint64 price = DemoPointHarness::readPoint(
                                 QStringLiteral("SELECT price FROM menu WHERE id = %1").arg(buttons.at(i).first))
                                 .value(0).value(0).toLongLong();
        expected = before + price;
        // A tile remade by a reload before the finger came down is looked for again by its dish.
        qint64 ns = -1;
        for (int attempt = 0; ns < 0 && attempt < 5; ++attempt) {
            QQuickItem *button = nullptr;
            for (const auto &shown : window.addButtons()) {
                if (shown.first == buttons.at(i).first)
                    button = shown.second;
            }
            if (button && burst)
                ns = window.tapToFrame(button, [&] { return bill->property("total").toLongLong() >= expected; }, true);
            else if (button)
                ns = window.tapToFrame(button, [&] { return bill->property("total").toLongLong() != before; });
        }
        if (ns < 0) {
            std::fprintf(stderr, "the dish %d was not shown added (total %lld, shown %lld, expected %lld)\n",
                         buttons.at(i).first, window.menuTotal(), bill->property("total").toLongLong(),
                         before + price);
            window.window()->grabWindow().save(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_windowtap-stopped.png"));
            return false;
        }
        if (burst) {
            times->burst << ns;
            continue;
        }
        times->add << ns;
        times->idle << window.idleFrame();
    }
    if (burst && !QTest::qWaitFor([&] { return window.menuTotal() == expected; }, kPatience)) {
        std::fprintf(stderr, "the burst's total is %lld, not %lld\n", window.menuTotal(), expected);
        return false;
    }
    QQuickItem *pay = DemoPointHarness::shown(window.item(QStringLiteral("menupage")), QStringLiteral("menupage.payment_button"));
    qint64 ns = window.tapToFrame(pay, [&] { return window.page() == QLatin1String("paymentpage"); });
    if (ns < 0 || !window.settledOn(QStringLiteral("paymentpage"))) {
        std::fprintf(stderr, "no payment page\n");
        return false;
    }
    times->payment << ns;
    QQuickItem *paymentPage = window.item(QStringLiteral("paymentpage"));
    QQuickItem *view = DemoPointHarness::shown(paymentPage, QStringLiteral("paymentpage.view"));
    QQuickItem *cash = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                cash = DemoPointHarness::shown(view, [](QQuickItem *candidate) {
                    return candidate->property("type").toString() == QLatin1String("cash");
                });
                return cash != nullptr;
            },
            kPatience)
        || !DemoPointHarness::tap(window.window(), cash, kPatience)
        || !QTest::qWaitFor([&] { return cash->property("isCurrent").toBool(); }, kPatience)) {
        std::fprintf(stderr, "no cash card\n");
        return false;
    }
    QQuickItem *numpad = DemoPointHarness::shown(paymentPage, QStringLiteral("paymentpage.numpad"));
    QQuickItem *payButton = DemoPointHarness::shown(numpad, QStringLiteral("numpadwidget.button_pay"));
    ns = window.tapToFrame(payButton, [&] { return window.page() == QLatin1String("orderpage"); });
    if (ns < 0 || !window.settledOn(QStringLiteral("orderpage"))) {
        std::fprintf(stderr, "the cash payment did not end on the orders page\n");
        return false;
    }
    times->cash << ns;
    return true;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

qint64 percentile99(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(std::min<qsizetype>(times.size() - 1, times.size() * 99 / 100));
}

qint64 worst(const QList<qint64> &times)
{
    return *std::max_element(times.cbegin(), times.cend());
}

// The same taps on the Xvfb screen with software OpenGL, in a child run through xvfb-run with a
// writer of its own; its figures printed beside the offscreen ones. Fewer orders: every frame is
// drawn on the CPU there.
void onScreen(int orders)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
        std::printf("Xvfb: xvfb-run is not installed, not measured\n");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kScreenVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                 QCoreApplication::applicationFilePath(), QString::number(std::max(10, orders / 2))});
    QList<qint64> figures;
    if (child.waitForStarted() && child.waitForFinished(30 * 60 * 1000) && child.exitCode() == 0) {
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (!line.startsWith(kFiguresMark))
                continue;
            for (const QByteArray &field : line.mid(qstrlen(kFiguresMark)).simplified().split(' '))
                figures << field.toLongLong();
        }
    }
    if (figures.size() != 7) {
        std::printf("Xvfb: the taps were not measured (exit %d)\n", child.exitCode());
        benchGoal(false, QStringLiteral("Xvfb, software OpenGL: add median within 50 ms"), QStringLiteral("none"));
        return;
    }
    std::printf("Taps on the Xvfb screen, software OpenGL, %d orders a road: peer frame median %.2f ms\n",
                std::max(10, orders / 2), ms(figures.at(6)));
    std::printf("\"Добавить\" to the total shown:   median %7.2f ms, 99th percentile %7.2f ms, worst %7.2f ms\n",
                ms(figures.at(0)), ms(figures.at(1)), ms(figures.at(2)));
    std::printf("the same in bursts of four:    median %7.2f ms, 99th percentile %7.2f ms, worst %7.2f ms\n",
                ms(figures.at(3)), ms(figures.at(4)), ms(figures.at(5)));
    benchGoal(ms(figures.at(0)) <= 50, QStringLiteral("Xvfb, software OpenGL: add median within 50 ms"),
              benchFigure(ms(figures.at(0)), "ms"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--office") == 0)
        return WindowDay::office(argc, argv, growMenu);
    const int orders = roundsFrom(argc, argv, kDefaultOrders);
    const bool onXvfb = qEnvironmentVariableIsSet(kScreenVariable);
    WindowDay::Process process(argv[0]);
    WindowDay::Start day;
    if (!day.start(process.port))
        return 1;
    // Beside the point database, on its disk, from the first open order on.
    DiskWriter writer(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!writer.running()) {
        std::fprintf(stderr, "the other writer did not start\n");
        return 1;
    }
    QmlAppCore *core = day.core;
    const Window window(core, day.engine.get());
    const qint64 dishes = DemoPointHarness::readPoint(QStringLiteral("SELECT COUNT(*) FROM menu")).value(0).value(0).toLongLong();

    // The evening so far: open orders of one line each, taken through the flows as the pages take them.
    const QVariantList borsch = DemoPointHarness::readPoint(
                                    QStringLiteral("SELECT m.id, m.measurement, m.is_bulk, "
                                                   "(SELECT po.system_code FROM kkt_payment_object po WHERE po.id = m.kkt_payment_object_id), m.price "
                                                   "FROM menu m WHERE m.name = 'Борщ'"))
                                    .value(0);
    const QJsonObject line1{{QStringLiteral("menu_id"), borsch.value(0).toInt()},
                            {QStringLiteral("measurement"), borsch.value(1).toString()},
                            {QStringLiteral("is_bulk"), borsch.value(2).toBool()},
                            {QStringLiteral("is_mod"), false},
                            {QStringLiteral("sale_specification"), QStringLiteral("simple")},
                            {QStringLiteral("payment_object"), borsch.value(3).toInt()}};
    for (int i = 0; i < kOpenOrders; ++i) {
        if (!window.newOrder()) {
            std::fprintf(stderr, "open order %d was not made\n", i);
            return 1;
        }
        window.runAction(QStringLiteral("create_receipt_item_clicked"), line1);
        if (!QTest::qWaitFor([&] { return window.menuTotal() == borsch.value(4).toLongLong(); }, kPatience)) {
            std::fprintf(stderr, "open order %d took no line\n", i);
            return 1;
        }
    }

    Times warm;
    for (int i = 0; i < kWarmOrders; ++i) {
        if (!takeOrder(window, &warm))
            return 1;
    }
    Times times;
    for (int i = 0; i < orders; ++i) {
        if (!takeOrder(window, &times))
            return 1;
    }
    for (int i = 0; i < orders; ++i) {
        if (!takeOrder(window, &times, true))
            return 1;
    }
    const qint64 open = DemoPointHarness::readPoint(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE is_paid = 0"))
                            .value(0).value(0).toLongLong();

    const qint64 syncs = writer.syncs();
    const QList<qint64> syncTimes = writer.syncTimes();
    // The screen's child brings a writer of its own.
    writer.stop();
    if (onXvfb) {
        std::printf("%s %lld %lld %lld %lld %lld %lld %lld\n", kFiguresMark, medianNs(times.add), percentile99(times.add),
                    worst(times.add), medianNs(times.burst), percentile99(times.burst), worst(times.burst),
                    medianNs(times.idle));
        std::fflush(stdout);
        day.stopOthers();
        std::_Exit(0);
    }

    const double peer = ms(medianNs(times.idle));
    std::printf("Taps through the real window, offscreen: %lld dishes, %lld open orders, %d orders paid of %d "
                "dishes each at rest and as many in bursts (after %d to warm up)\n",
                dishes, open, orders, kDishesPerOrder, kWarmOrders);
    std::printf("peer, a frame of the unchanged window: median %.2f ms\n", peer);
    std::printf("\"Добавить\" to the total shown:   median %7.2f ms, 99th percentile %7.2f ms, worst %7.2f ms, ratio %.1f\n",
                ms(medianNs(times.add)), ms(percentile99(times.add)), ms(worst(times.add)),
                ms(medianNs(times.add)) / peer);
    std::printf("the same in bursts of four:    median %7.2f ms, 99th percentile %7.2f ms, worst %7.2f ms\n",
                ms(medianNs(times.burst)), ms(percentile99(times.burst)), ms(worst(times.burst)));
    // Which tap of a burst waits: the first comes at rest, each later one behind the last one's reloads.
    for (int place = 0; place < kDishesPerOrder; ++place) {
        QList<qint64> at;
        for (qsizetype i = place; i < times.burst.size(); i += kDishesPerOrder)
            at << times.burst.at(i);
        std::printf("    tap %d of a burst: median %7.2f ms, worst %7.2f ms\n", place + 1, ms(medianNs(at)), ms(worst(at)));
    }
    std::printf("\"Оплатить\" to the payment page:  median %7.2f ms, worst %7.2f ms, ratio %.1f\n",
                ms(medianNs(times.payment)), ms(worst(times.payment)), ms(medianNs(times.payment)) / peer);
    std::printf("cash \"Оплатить\" to the orders:   median %7.2f ms, worst %7.2f ms, ratio %.1f\n", ms(medianNs(times.cash)),
                ms(worst(times.cash)), ms(medianNs(times.cash)) / peer);
    std::printf("the other writer on the disk: %lld syncs, median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n",
                syncs, ms(medianNs(syncTimes)), ms(percentile99(syncTimes)), ms(worst(syncTimes)));
    benchGoal(ms(medianNs(times.add)) <= 33, QStringLiteral("add: median within 33 ms"),
              benchFigure(ms(medianNs(times.add)), "ms"));
    benchGoal(ms(percentile99(times.add)) <= 50, QStringLiteral("add: 99th percentile within 50 ms"),
              benchFigure(ms(percentile99(times.add)), "ms"));
    benchGoal(ms(medianNs(times.burst)) <= 33, QStringLiteral("add in bursts of four quick taps: median within 33 ms"),
              benchFigure(ms(medianNs(times.burst)), "ms"));
    benchGoal(ms(percentile99(times.burst)) <= 50,
              QStringLiteral("add in bursts of four quick taps: 99th percentile within 50 ms"),
              benchFigure(ms(percentile99(times.burst)), "ms"));
    benchGoal(ms(medianNs(times.payment)) <= 100, QStringLiteral("payment page: median within 100 ms"),
              benchFigure(ms(medianNs(times.payment)), "ms"));
    benchGoal(ms(medianNs(times.cash)) <= 150, QStringLiteral("cash payment: median within 150 ms"),
              benchFigure(ms(medianNs(times.cash)), "ms"));
    day.stopOthers();
    onScreen(orders);
    const int verdict = benchVerdict();
    // Torn down after the core, the pages would only log their bindings failing: the process ends here.
    std::_Exit(verdict);
}
