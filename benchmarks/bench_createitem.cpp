// Adding a dish as the waiter feels it: create_receipt_item dispatched
// through the core on a point database holding 200 open orders, 5,000
// receipt lines and a menu of 200 dishes, timed from the dispatch until the
// order's lines and its totals on the menu page show the new line (the flow
// answered, the lines reloaded with it, the totals recomputed with it), while
// the page's dish grid reloads beside them as it does after every line. Each
// round adds another dish to the next order in turn, so every order stays
// near its 25 lines, with a 15 % receipt discount to spread. The time to the
// flow's answer alone is printed beside it. Goal: median under 8 ms and 99th
// percentile under 16 ms, quiet; the peer is the flow's answer alone.
//
// Each added line is one transaction with its change queue rows; goal: at
// most 2 disk syncs per added line over the measured rounds, every fsync and
// fdatasync of the process counted (the benchmark's own definitions of them
// stand before the C library's, as strace -f -e trace=fsync,fdatasync would
// count them).

#include "BenchSupport.h"
#include "app/AppCore.h"
#include "pages/menupage/models/MenuViewModel.h"
#include "pages/menupage/models/OrderBillOverview.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "records/Order.h"
#include "records/Shift.h"
#include "records/User.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<qint64> g_diskSyncs{0};

template <typename Call>
Call realCall(const char *name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

} // namespace

// Every thread's disk syncs, SQLite's commits among them, counted on their way to the C library.
extern "C" int fdatasync(int fd)
{
    static const auto real = realCall<int (*)(int)>("fdatasync");
    g_diskSyncs.fetch_add(1, std::memory_order_relaxed);
    return real(fd);
}

extern "C" int fsync(int fd)
{
    static const auto real = realCall<int (*)(int)>("fsync");
    g_diskSyncs.fetch_add(1, std::memory_order_relaxed);
    return real(fd);
}

namespace {

constexpr int kOrders = 200;
constexpr int kLinesPerOrder = 25;
constexpr int kDishes = 200;
constexpr int kRounds = 400;
constexpr int kWarmUp = 20;
constexpr int kDiscount = 7;
const QString kShift = QStringLiteral("bench-shift");

QString orderUuid(int n)
{
    return QStringLiteral("bench-order-%1").arg(n);
}

// Dishes 1..200, priced 50.00 to 240.00.
int priceOf(int dish)
{
    return 5000 + (dish % 20) * 1000;
}

bool run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

bool fill(QSqlDatabase db)
{
    QSqlQuery query(db);
    db.transaction();
    bool ok = run(query, QStringLiteral("INSERT INTO shift (uuid, type, number, created_at) VALUES (?, 'general', 1, ?)"),
                  {kShift, 1700000000})
        && run(query, QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, "
                                     "updated_at) VALUES (1, 'bench-n1', 'n1', 'simple', 0, 0)"))
        && run(query, QStringLiteral("INSERT INTO discount (id, type, name, percent, sum, description, entity, "
                                     "entity_io_type, calc_type, is_active) VALUES (?, 'ready', '15 %', 1500, 0, "
                                     "'-', 'receipt', 'out', 'percent', 1)"),
               {kDiscount});
    for (int id = 1; ok && id <= kDishes; ++id) {
        ok = run(query, QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                       "sort_position, nomenclature_id, legal_entity_id, taxation, created_at, "
                                       "updated_at) VALUES (?, ?, ?, ?, 0, 1, 0, ?, 1, 1, 'osn', 0, 0)"),
                 {id, QStringLiteral("bench-menu-%1").arg(id), QStringLiteral("Блюдо %1").arg(id), priceOf(id), id});
    }
    for (int n = 0; ok && n < kOrders; ++n) {
        const QString receipt = QStringLiteral("bench-receipt-%1").arg(n);
        ok = run(query, QStringLiteral("INSERT INTO `order` (uuid, number, shift_uuid, created_at, updated_at) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                 {orderUuid(n), n + 1, kShift, 1700000000 + n, 1700000000 + n})
            && run(query, QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, type, legal_entity_id, "
                                         "taxation, discount_id, discount_amount, created_at, updated_at) "
                                         "VALUES (?, ?, ?, 'full', 1, 'osn', ?, 0, ?, ?)"),
                   {receipt, orderUuid(n), kShift, kDiscount, 1700000000, 1700000000});
        for (int line = 0; ok && line < kLinesPerOrder; ++line) {
            const int menu = (n * kLinesPerOrder + line) % kDishes + 1;
            ok = run(query, QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, menu_price, price, "
                                           "total, quantity, discount_amount, discount_receipt, recipe_price, "
                                           "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 1, 0, 0, 0, ?, ?)"),
                     {QStringLiteral("bench-line-%1-%2").arg(n).arg(line), receipt, menu, priceOf(menu),
                      priceOf(menu), priceOf(menu), 1700000000 + line, 1700000000 + line});
        }
    }
    return ok && db.commit();
}

// The lines of the shown order, counted by quantity.
double shownQuantity(const ReceiptItemViewModel &lines)
{
    double quantity = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        quantity += lines.data(lines.index(row), ReceiptItemViewModel::QuantityRole).toDouble();
    return quantity;
}

// Runs the event loop until done() holds, checking after every event that may change it.
template <typename Done>
void runUntil(ReceiptItemViewModel &lines, OrderBillOverview &totals, Done done)
{
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    const QMetaObject::Connection a = QObject::connect(&lines, &ReceiptItemViewModel::updateInfo, &loop, check);
    const QMetaObject::Connection b = QObject::connect(&totals, &OrderBillOverview::changed, &loop, check);
    if (!done())
        loop.exec();
    QObject::disconnect(a);
    QObject::disconnect(b);
}

struct Round
{
    qint64 answered = -1;
    qint64 shown = -1;
};

// Makes the order current and lets its lines and totals load; then adds one
// dish and times it to the answer and to the lines and totals that show it.
Round addOne(AppCore &core, ReceiptItemViewModel &lines, OrderBillOverview &totals, const MenuViewModel &dishes,
             int round)
{
    AppEnv &env = *core.env();
    Order order;
    order.uuid = orderUuid(round % kOrders);
    order.number = round % kOrders + 1;
    order.updated_at = 1700000000 + round;
    bool totalsLoaded = false;
    const QMetaObject::Connection loaded =
        QObject::connect(&totals, &OrderBillOverview::changed, [&] { totalsLoaded = true; });
    env.order.set(order);
    runUntil(lines, totals, [&] { return totalsLoaded && !lines.isUpdating(); });
    QObject::disconnect(loaded);
    // The dish grid follows the switch too; the waiter looks at the order before adding.
    if (dishes.isUpdating()) {
        QEventLoop idle;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &idle, [&] {
            if (!dishes.isUpdating())
                idle.quit();
        });
        poll.start(1);
        idle.exec();
    }
    const double quantityBefore = shownQuantity(lines);
    const int totalBefore = totals.totalAmount();

    Round times;
    QElapsedTimer timer;
    timer.start();
    QFuture<FlowResult> answer =
        core.dispatch(QStringLiteral("create_receipt_item"), {{"id", round % kDishes + 1}, {"qty", 1}});
    QFutureWatcher<FlowResult> watcher;
    bool failed = false;
    QObject::connect(&watcher, &QFutureWatcher<FlowResult>::finished, [&] {
        times.answered = timer.nsecsElapsed();
        try {
            const FlowResult result = answer.result();
            failed = result.size() != 2 || result.first().toBool();
        } catch (...) {
            failed = true;
        }
    });
    watcher.setFuture(answer);
    // The new line moves the total (an order's first new line also spreads
    // the receipt's discount over the others and lowers it); totals read
    // before the commit still show the old one.
    const auto shown = [&] {
        return failed
            || (times.answered >= 0 && shownQuantity(lines) == quantityBefore + 1 && totals.totalAmount() != totalBefore);
    };
    QEventLoop loop;
    const auto check = [&] {
        if (shown())
            loop.quit();
    };
    QObject::connect(&watcher, &QFutureWatcher<FlowResult>::finished, &loop, check);
    QObject::connect(&lines, &ReceiptItemViewModel::updateInfo, &loop, check);
    QObject::connect(&totals, &OrderBillOverview::changed, &loop, check);
    if (!shown())
        loop.exec();
    times.shown = timer.nsecsElapsed();
    if (failed)
        return {};
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    // Every step logs a scope line; the console would time itself, not the flow.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));

    AppCore core;
    QSqlDatabase db = core.services().dbService->connection();
    if (!db.isOpen() || !fill(db)) {
        std::fprintf(stderr, "cannot fill the point database\n");
        return 1;
    }
    AppEnv &env = *core.env();
    if (!waitInLoop(env.menuModel.update()) || !waitInLoop(env.discountModel.update())) {
        std::fprintf(stderr, "cannot load the menu and discounts\n");
        return 1;
    }
    User user;
    user.id = 7;
    user.firstname = QStringLiteral("bench");
    // Signed in with every right, as a waiter who may edit the order.
    user.access = QString(32, QLatin1Char('a'));
    env.user.set(user);
    Shift shift;
    shift.uuid = kShift;
    shift.type = Shift::GENERAL_TYPE;
    shift.number = 1;
    shift.created_at = 1700000000;
    env.generalShift.set(shift);

    // The menu page's order lines and totals, shown; its dish grid reloads
    // beside them after every added line, as on the page.
    ReceiptItemViewModel lines(&env);
    lines.setEnabled(true);
    OrderBillOverview totals(&env);
    totals.enable();
    MenuViewModel dishes(&env);
    dishes.setEnabled(true);

    QList<qint64> answered;
    QList<qint64> shown;
    qint64 syncsBefore = 0;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        if (round == kWarmUp)
            syncsBefore = g_diskSyncs.load();
        const Round times = addOne(core, lines, totals, dishes, round);
        if (times.shown < 0) {
            std::fprintf(stderr, "create_receipt_item failed in round %d\n", round);
            return 1;
        }
        if (round >= kWarmUp) {
            answered << times.answered;
            shown << times.shown;
        }
    }
    QThreadPool::globalInstance()->waitForDone();
    const double syncsPerLine = double(g_diskSyncs.load() - syncsBefore) / kRounds;

    QSqlQuery check(db);
    check.exec(QStringLiteral("SELECT COUNT(*) FROM receipt_item"));
    check.next();
    const qint64 count = check.value(0).toLongLong();

    std::sort(answered.begin(), answered.end());
    std::sort(shown.begin(), shown.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const auto p99 = [](const QList<qint64> &sorted) {
        return sorted.at(qMin<qsizetype>(sorted.size() - 1, sorted.size() * 99 / 100));
    };
    std::printf("create_receipt_item, %d orders, %d lines at the start (%lld at the end), %d dishes, %d rounds\n",
                kOrders, kOrders * kLinesPerOrder, count, kDishes, kRounds);
    const qint64 median = shown.at(shown.size() / 2);
    const qint64 percentile = p99(shown);
    const qint64 answeredMedian = answered.at(answered.size() / 2);
    std::printf("to the lines and totals shown: median %8.2f ms, 99th percentile %8.2f ms\n", ms(median),
                ms(percentile));
    std::printf("to the flow's answer (peer):   median %8.2f ms, 99th percentile %8.2f ms; ratio of the medians %.2f\n",
                ms(answeredMedian), ms(p99(answered)), double(median) / double(answeredMedian));
    std::printf("fastest shown: %8.2f ms, slowest: %8.2f ms\n", ms(shown.first()), ms(shown.last()));
    std::printf("disk syncs: %.2f per added line (fsync and fdatasync of the whole process)\n", syncsPerLine);
    benchGoal(median < 8'000'000, QStringLiteral("median under 8 ms"), benchFigure(ms(median), "ms"));
    benchGoal(percentile < 16'000'000, QStringLiteral("99th percentile under 16 ms"), benchFigure(ms(percentile), "ms"));
    benchGoal(syncsPerLine <= 2.0, QStringLiteral("at most 2 disk syncs per added line"),
              QStringLiteral("%1 a line").arg(syncsPerLine, 0, 'f', 2));
    return benchVerdict();
}
