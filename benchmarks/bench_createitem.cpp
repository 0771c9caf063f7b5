// The add-item round trip: create_receipt_item dispatched through the core
// on a point database holding 200 open orders and 5,000 receipt lines, timed
// from the dispatch to the answer, when the new line and the recalculated
// lines of its order are stored and queued. Each round adds to the next order
// in turn, so every order stays near its 25 lines, with a 15 % receipt
// discount to spread. Goal: under 16 ms median.

#include "app/AppCore.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kOrders = 200;
constexpr int kLinesPerOrder = 25;
constexpr int kRounds = 400;
constexpr int kWarmUp = 20;
constexpr int kDish = 10;
constexpr int kOtherDish = 11;
constexpr int kDiscount = 7;
const QString kShift = QStringLiteral("bench-shift");

QString orderUuid(int n)
{
    return QStringLiteral("bench-order-%1").arg(n);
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
    for (int id : {kDish, kOtherDish}) {
        ok = ok
            && run(query, QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                         "sort_position, nomenclature_id, legal_entity_id, taxation, created_at, "
                                         "updated_at) VALUES (?, ?, ?, ?, 0, 1, 0, ?, 1, 1, 'osn', 0, 0)"),
                   {id, QStringLiteral("bench-menu-%1").arg(id), QStringLiteral("dish %1").arg(id), 10000 * id, id});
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
            const int menu = line % 2 ? kDish : kOtherDish;
            ok = run(query, QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, menu_price, price, "
                                           "total, quantity, discount_amount, discount_receipt, recipe_price, "
                                           "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 1, 0, 0, 0, ?, ?)"),
                     {QStringLiteral("bench-line-%1-%2").arg(n).arg(line), receipt, menu, 10000 * menu, 10000 * menu,
                      10000 * menu, 1700000000 + line, 1700000000 + line});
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
qint64 addOne(AppCore &core, const QJsonObject &args)
{
    QElapsedTimer timer;
    timer.start();
    QFuture<FlowResult> answer = core.dispatch(QStringLiteral("create_receipt_item"), args);
    QFutureWatcher<FlowResult> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<FlowResult>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(answer);
    if (!answer.isFinished())
        loop.exec();
    const qint64 elapsed = timer.nsecsElapsed();
    try {
        const FlowResult result = answer.result();
        if (result.size() != 2 || result.first().toBool())
            return -1;
    } catch (...) {
        return -1;
    }
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Every step logs a scope line; the console would time itself, not the flow.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));

    AppCore core;
    QSqlDatabase db = core.services().dbService->connection();
    if (!db.isOpen() || !fill(db)) {
        std::fprintf(stderr, "cannot fill the point database\n");
        return 1;
    }
    AppEnv &env = *core.env();
    if (!wait(env.menuModel.update()) || !wait(env.discountModel.update())) {
        std::fprintf(stderr, "cannot load the menu and discounts\n");
        return 1;
    }
    User user;
    user.id = 7;
    user.firstname = QStringLiteral("bench");
    env.user.set(user);
    Shift shift;
    shift.uuid = kShift;
    shift.type = Shift::GENERAL_TYPE;
    shift.number = 1;
    shift.created_at = 1700000000;
    env.generalShift.set(shift);

    QList<qint64> times;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        Order order;
        order.uuid = orderUuid(round % kOrders);
        order.number = round % kOrders + 1;
        order.updated_at = 1700000000 + round;
        env.order.set(order);
        const qint64 elapsed = addOne(core, {{"id", round % 2 ? kDish : kOtherDish}, {"qty", 1}});
        if (elapsed < 0) {
            std::fprintf(stderr, "create_receipt_item failed in round %d\n", round);
            return 1;
        }
        if (round >= kWarmUp)
            times << elapsed;
    }
    QThreadPool::globalInstance()->waitForDone();

    QSqlQuery check(db);
    check.exec(QStringLiteral("SELECT COUNT(*) FROM receipt_item"));
    check.next();
    const qint64 lines = check.value(0).toLongLong();

    std::sort(times.begin(), times.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::printf("create_receipt_item, %d orders, %d lines at the start (%lld at the end), %d rounds\n", kOrders,
                kOrders * kLinesPerOrder, lines, kRounds);
    std::printf("median:          %8.2f ms (goal under 16 ms)\n", ms(times.at(times.size() / 2)));
    std::printf("99th percentile: %8.2f ms\n", ms(times.at(qMin<qsizetype>(times.size() - 1, times.size() * 99 / 100))));
    std::printf("fastest:         %8.2f ms, slowest: %8.2f ms\n", ms(times.first()), ms(times.last()));
    return 0;
}
