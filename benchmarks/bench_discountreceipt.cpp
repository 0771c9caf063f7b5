// The ready receipt discount spread over a whole order: change_discount_receipt
// dispatched through the core on an order of 300 lines with 600 modifier lines,
// against the same on an order of 30 lines with 60, timed from the dispatch to
// the answer, when every line, modifier line and receipt is stored and queued.
// Goal: the large order under 50 ms median, the small one under 10 ms, and a
// ratio under 12 (nothing grows faster than the order).

#include "BenchSupport.h"

#include "app/AppCore.h"
#include "records/Order.h"
#include "records/User.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kRounds = 15;
constexpr int kWarmUp = 2;
constexpr int kDish = 10;
constexpr int kPercent = 7;
constexpr int kSum = 8;
const QString kShift = QStringLiteral("bench-shift");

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

bool fillReferences(QSqlDatabase db)
{
    QSqlQuery query(db);
    return run(query, QStringLiteral("INSERT INTO shift (uuid, type, number, created_at) VALUES (?, 'general', 1, ?)"),
               {kShift, 1700000000})
        && run(query, QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                     "sort_position, created_at, updated_at) VALUES (?, 'bench-menu', 'dish', 10000, "
                                     "0, 1, 0, 1, 0, 0)"),
               {kDish})
        && run(query, QStringLiteral("INSERT INTO discount (id, type, name, percent, sum, description, entity, "
                                     "entity_io_type, calc_type, is_active) VALUES (?, 'ready', '12.5 %', 1250, 0, "
                                     "'-', 'receipt', 'out', 'percent', 1), (?, 'ready', '77 ₽', 0, 7777, '-', "
                                     "'receipt', 'out', 'sum', 1)"),
               {kPercent, kSum});
}

// An order of two receipts sharing `lines` lines, each with two modifier lines.
bool fillOrder(QSqlDatabase db, const QString &order, int lines)
{
    QSqlQuery query(db);
    db.transaction();
    bool ok = run(query, QStringLiteral("INSERT INTO `order` (uuid, number, shift_uuid, created_at, updated_at) "
                                        "VALUES (?, ?, ?, 1700000000, 1700000000)"),
                  {order, lines, kShift});
    for (int r = 0; ok && r < 2; ++r) {
        ok = run(query, QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, type, legal_entity_id, "
                                       "taxation, discount_amount, created_at, updated_at) "
                                       "VALUES (?, ?, ?, 'full', ?, 'osn', 0, 1700000000, 1700000000)"),
                 {QStringLiteral("%1-r%2").arg(order).arg(r), order, kShift, r + 1});
    }
    for (int n = 0; ok && n < lines; ++n) {
        const QString item = QStringLiteral("%1-i%2").arg(order).arg(n);
        ok = run(query, QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, menu_price, price, "
                                       "total, quantity, discount_amount, discount_receipt, recipe_price, "
                                       "is_recipe_change, created_at, updated_at) "
                                       "VALUES (?, ?, ?, 10000, 10300, 10300, 1, 0, 0, 0, 1, ?, ?)"),
                 {item, QStringLiteral("%1-r%2").arg(order).arg(n % 2), kDish, 1700000000 + n, 1700000000 + n});
        for (int m = 0; ok && m < 2; ++m) {
            ok = run(query, QStringLiteral("INSERT INTO receipt_item_recipe_change (uuid, receipt_item_uuid, "
                                           "base_price, price, quantity, total, discount_amount, "
                                           "discount_receipt_amount, is_removed, created_at, updated_at) "
                                           "VALUES (?, ?, ?, ?, 1, ?, 0, 0, 0, 1700000000, 1700000000)"),
                     {QStringLiteral("%1-m%2").arg(item).arg(m), item, 100 + 100 * m, 100 + 100 * m,
                      100 + 100 * m});
        }
    }
    return ok && db.commit();
}

bool wait(VoidFuture future)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return !future.isCanceled();
}

// One dispatch, timed to its answer on the GUI thread; -1 when it failed.
qint64 discountOnce(AppCore &core, int discountId)
{
    QElapsedTimer timer;
    timer.start();
    QFuture<FlowResult> answer = core.dispatch(QStringLiteral("change_discount_receipt"), {{"id", discountId}});
    QFutureWatcher<FlowResult> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<FlowResult>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(answer);
    if (!answer.isFinished())
        loop.exec();
    const qint64 elapsed = timer.nsecsElapsed();
    try {
        if (!answer.result().isEmpty())
            return -1;
    } catch (...) {
        return -1;
    }
    return elapsed;
}

// The median over the rounds on one order, alternating a percent and a sum.
qint64 measure(AppCore &core, const QString &orderUuid)
{
    Order order;
    order.uuid = orderUuid;
    order.updated_at = 1700000000;
    core.env()->order.set(order);
    QList<qint64> times;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        const qint64 elapsed = discountOnce(core, round % 2 ? kSum : kPercent);
        if (elapsed < 0)
            return -1;
        if (round >= kWarmUp)
            times << elapsed;
    }
    return medianNs(times);
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));

    AppCore core;
    QSqlDatabase db = core.services().dbService->connection();
    if (!db.isOpen() || !fillReferences(db) || !fillOrder(db, QStringLiteral("small"), 30)
        || !fillOrder(db, QStringLiteral("large"), 300)) {
        std::fprintf(stderr, "cannot fill the point database\n");
        return 1;
    }
    if (!wait(core.env()->discountModel.update())) {
        std::fprintf(stderr, "cannot load the discounts\n");
        return 1;
    }
    // Signed in with every right, as a waiter who may edit the order.
    User user;
    user.id = 7;
    user.access = QString(32, QLatin1Char('a'));
    core.env()->user.set(user);

    const qint64 small = measure(core, QStringLiteral("small"));
    const qint64 large = measure(core, QStringLiteral("large"));
    if (small <= 0 || large <= 0) {
        std::fprintf(stderr, "a discount run failed\n");
        return 1;
    }
    const double ratio = double(large) / double(small);
    std::printf("change_discount_receipt, 30 lines + 60 modifier lines:   median %.2f ms\n", small / 1e6);
    std::printf("change_discount_receipt, 300 lines + 600 modifier lines: median %.2f ms\n", large / 1e6);
    std::printf("ratio %.2f\n", ratio);
    benchGoal(ratio < 12.0, QStringLiteral("ratio under 12"), benchFigure(ratio, "x"));
    benchGoal(large < 50'000'000, QStringLiteral("300 lines under 50 ms"), benchFigure(large / 1e6, "ms"));
    benchGoal(small < 10'000'000, QStringLiteral("30 lines under 10 ms"), benchFigure(small / 1e6, "ms"));
    return benchVerdict();
}
