// A dish added to the current order until the customer display shows it: the
// line is written through the receipt-item store, whose reset triggers the
// order feed; the feed's grouping query runs on the pool and the "order"
// frame travels over a real WebSocket to a display stand-in on a loopback
// address. Timed on an order of 200 lines against one of 10, each round
// adding one line and taking it out again. Goal: p95 under 50 ms at 200 lines.

#include "BenchSupport.h"

#include "CustomerDisplayStandin.h"
#include "env/AppEnv.h"
#include "records/Order.h"
#include "records/ReceiptItem.h"
#include "services/db/DBService.h"
#include "services/logic/LogicService.h"
#include "services/orderScreenApp/OrderScreenAppService.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kRounds = 60;
constexpr int kWarmUp = 5;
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

// Dishes 1..1000, each a line of its own in an order.
bool fillMenu(QSqlDatabase db)
{
    QSqlQuery query(db);
    db.transaction();
    bool ok = run(query, QStringLiteral("INSERT INTO kkt_payment_object (id, system_code, system_name) "
                                        "VALUES (1, '1', 'commodity')"));
    for (int id = 1; ok && id <= 1000; ++id) {
        ok = run(query, QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, "
                                       "updated_at) VALUES (?, ?, ?, 'simple', 1, 1)"),
                 {id, QStringLiteral("n-%1").arg(id), QStringLiteral("Блюдо %1").arg(id)});
        ok = ok && run(query, QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, "
                                             "is_free_price, sort_position, nomenclature_id, kkt_payment_object_id, "
                                             "created_at, updated_at) VALUES (?, ?, ?, 15000, 0, 1, 0, 0, ?, 1, 1, 1)"),
                       {id, QStringLiteral("m-%1").arg(id), QStringLiteral("Блюдо %1").arg(id), id});
    }
    return ok && db.commit();
}

bool fillOrder(QSqlDatabase db, const QString &order, int lines, int firstMenu)
{
    QSqlQuery query(db);
    db.transaction();
    bool ok = run(query, QStringLiteral("INSERT INTO `order` (uuid, shift_uuid) VALUES (?, ?)"), {order, kShift})
        && run(query, QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type) VALUES (?, ?, ?, 'full')"),
               {order + "-r", kShift, order});
    for (int n = 0; ok && n < lines; ++n) {
        ok = run(query, QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, menu_price, price, total, "
                                       "quantity, discount_amount, discount_receipt, replenishment_bonus, created_at) "
                                       "VALUES (?, ?, ?, 15000, 15000, 15000, 1, 0, 0, 150, ?)"),
                 {QStringLiteral("%1-i%2").arg(order).arg(n), order + "-r", firstMenu + n, 1700000000 + n});
    }
    return ok && db.commit();
}

// Waits until the display has received an "order" frame of `lines` lines; false after 30 s.
bool waitForFrame(CustomerDisplayStandin &display, int lines)
{
    QEventLoop loop;
    bool seen = false;
    QObject::connect(&display, &CustomerDisplayStandin::messageReceived, &loop,
                     [&](const CustomerDisplayStandin::Message &message) {
        if (message.path() == QLatin1String("order")
            && message.content().value(QLatin1String("receipt_items")).toArray().size() == lines) {
            seen = true;
            loop.quit();
        }
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return seen;
}

struct Figures
{
    qint64 median = -1;
    qint64 p95 = -1;
};

Figures measure(AppEnv &env, QSqlDatabase db, CustomerDisplayStandin &display, const QString &orderUuid, int lines,
                int extraMenu)
{
    Order order;
    order.uuid = orderUuid;
    env.order.set(order);
    if (!waitForFrame(display, lines))
        return {};
    QList<qint64> times;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        ReceiptItem item;
        item.uuid = QStringLiteral("%1-added-%2").arg(orderUuid).arg(round);
        item.receipt_uuid = orderUuid + "-r";
        item.menu_id = extraMenu;
        item.quantity = 1;
        item.menu_price = 15000;
        item.price = 15000;
        item.total = 15000;
        item.created_at = 1800000000 + round;
        QElapsedTimer timer;
        timer.start();
        env.receiptItemModel.insert(item);
        if (!waitForFrame(display, lines + 1))
            return {};
        const qint64 elapsed = timer.nsecsElapsed();
        if (round >= kWarmUp)
            times << elapsed;
        // Back to the order's own lines for the next round (no reset: nothing is shown).
        QSqlQuery query(db);
        if (!run(query, QStringLiteral("DELETE FROM receipt_item WHERE uuid = ?"), {item.uuid}))
            return {};
    }
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.at((times.size() * 95) / 100)};
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));

    DBService database;
    database.run();
    QSqlDatabase db = database.connection();
    if (!db.isOpen() || !fillMenu(db) || !fillOrder(db, QStringLiteral("small"), 10, 1)
        || !fillOrder(db, QStringLiteral("large"), 200, 11)) {
        std::fprintf(stderr, "cannot fill the point database\n");
        return 1;
    }
    CustomerDisplayStandin display;
    if (!display.listenOnRandomLoopback()) {
        std::fprintf(stderr, "cannot listen on a loopback address\n");
        return 1;
    }
    QSqlQuery query(db);
    const QString data =
        QString::fromUtf8(QJsonDocument(QJsonObject{{"ip_address", display.address().toString()}}).toJson());
    if (!run(query, QStringLiteral("INSERT INTO order_screen_app (uuid, name, data, created_at, updated_at) "
                                   "VALUES ('bench-display', 'Экран', ?, 1, 1)"),
             {data})) {
        return 1;
    }

    AppEnv env;
    LogicService logic(&env);
    OrderScreenAppService service(&env, &logic);
    service.run();
    QElapsedTimer loading;
    loading.start();
    while (!service.model()->isEnabled() && loading.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // Connected, the display is sent the current order (none yet) with the images and the logo.
    if (!waitForFrame(display, 0) && display.messagesWithPath(QStringLiteral("order")).isEmpty()) {
        std::fprintf(stderr, "the display did not connect\n");
        return 1;
    }

    const Figures small = measure(env, db, display, QStringLiteral("small"), 10, 999);
    const Figures large = measure(env, db, display, QStringLiteral("large"), 200, 1000);
    if (small.median <= 0 || large.median <= 0) {
        std::fprintf(stderr, "a round did not reach the display\n");
        return 1;
    }
    const double ratio = double(large.median) / double(small.median);
    std::printf("peer: zt4 customer display stand-in, WebSocket on %s:%u\n",
                qPrintable(display.address().toString()), display.port());
    std::printf("item added -> \"order\" frame, order of  10 lines: median %.2f ms, p95 %.2f ms\n", small.median / 1e6,
                small.p95 / 1e6);
    std::printf("item added -> \"order\" frame, order of 200 lines: median %.2f ms, p95 %.2f ms\n", large.median / 1e6,
                large.p95 / 1e6);
    std::printf("ratio of medians 200/10: %.2f\n", ratio);
    benchGoal(large.p95 < 50'000'000, QStringLiteral("p95 under 50 ms at 200 lines"), benchFigure(large.p95 / 1e6, "ms"));
    return benchVerdict();
}
