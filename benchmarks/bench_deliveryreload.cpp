// The reload of the delivery order list and of both order status counters
// (ordinary and delivery orders) after a line is added to a delivery order, on
// a point without history against one with a year of it (20,000 orders of
// earlier shifts, a quarter of them deliveries, with 100,000 lines),
// on a migrated point database. The statements read only the current shift
// (its orders, their receipts and their delivery details, each through an
// index), so the history should barely show (goal: under 1.5x). Both sides reload the same
// orders (the added line is taken away again after each timed reload), each side in a fresh process,
// both processes of a pair up at once and their rounds in turns.

#include "BenchSupport.h"
#include "HistorySides.h"
#include "env/AppEnv.h"
#include "pages/orderpage/models/DeliveryOrderStatusView.h"
#include "pages/orderpage/models/DeliveryOrderViewModel.h"
#include "pages/orderpage/models/OrderStatusView.h"
#include "services/db/DBService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kRounds = 30;
constexpr int kShiftOrders = 40; // every fourth a delivery
constexpr int kLinesPerReceipt = 5;
constexpr int kHistoryDays = 365;
constexpr int kHistoryOrdersPerDay = 55; // 20,075 orders, 100,375 lines
constexpr int kPairs = 3;

const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000000");
const char *const kStatuses[] = {"created", "cooking", "ready", "closed"};

QString uuidOf(char kind, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n, 35, 10, QLatin1Char('0'));
}

struct Writer
{
    QSqlDatabase db;
    int orders = 0;
    int lines = 0;
    QSqlQuery order;
    QSqlQuery delivery;
    QSqlQuery receipt;
    QSqlQuery line;
    QSqlQuery removal;

    explicit Writer(const QSqlDatabase &database)
        : db(database)
        , order(database)
        , delivery(database)
        , receipt(database)
        , line(database)
        , removal(database)
    {
        order.prepare(QStringLiteral("INSERT INTO `order` (id, uuid, shift_uuid, number, status, created_by, "
                                     "created_at, is_paid, is_delivery, source) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)"));
        delivery.prepare(QStringLiteral("INSERT INTO order_delivery (uuid, order_uuid, client_name, phone_number, "
                                        "arrivement_date, change) VALUES (?, ?, 'Гость', '+79990000000', ?, 0)"));
        receipt.prepare(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid) "
                                       "VALUES (?, ?, ?, 'full', ?)"));
        line.prepare(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, price, quantity, "
                                    "total, status, created_at) VALUES (?, ?, 1, 10000, 1, 10000, 'pending', ?)"));
        removal.prepare(QStringLiteral("DELETE FROM receipt_item WHERE uuid = ?"));
    }

    // One order with one receipt and its lines; answers the receipt's uuid.
    QString addOrder(const QString &shift, int number, bool paid, bool isDelivery)
    {
        ++orders;
        order.addBindValue(orders);
        order.addBindValue(uuidOf('o', orders));
        order.addBindValue(shift);
        order.addBindValue(number);
        order.addBindValue(QString::fromLatin1(kStatuses[orders % 4]));
        order.addBindValue(1700000000 + orders);
        order.addBindValue(paid ? 1 : 0);
        order.addBindValue(isDelivery ? 1 : 0);
        order.addBindValue(isDelivery ? QStringLiteral("yandex") : QString());
        receipt.addBindValue(uuidOf('r', orders));
        receipt.addBindValue(shift);
        receipt.addBindValue(uuidOf('o', orders));
        receipt.addBindValue(paid ? 1 : 0);
        bool ok = order.exec() && receipt.exec();
        if (ok && isDelivery) {
            delivery.addBindValue(uuidOf('d', orders));
            delivery.addBindValue(uuidOf('o', orders));
            delivery.addBindValue(qint64(1700000000000) + orders);
            ok = delivery.exec();
        }
        for (int i = 0; ok && i < kLinesPerReceipt; ++i)
            ok = addLine(uuidOf('r', orders));
        return ok ? uuidOf('r', orders) : QString();
    }

    bool addLine(const QString &receiptUuid)
    {
        ++lines;
        line.addBindValue(uuidOf('i', lines));
        line.addBindValue(receiptUuid);
        line.addBindValue(1700000000 + lines);
        return line.exec();
    }

    // Takes the last line added away again.
    bool removeLastLine()
    {
        removal.addBindValue(uuidOf('i', lines));
        return removal.exec();
    }
};

// One side in this process: the shift, then `historyDays` of earlier shifts; then one round of
// the list the parent names at each of its turns.
int measureSide(int argc, char **argv, int historyDays)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();

    DBService database;
    database.run();
    QSqlDatabase db = database.connection();
    if (!db.isOpen()) {
        std::fprintf(stderr, "cannot open the point database\n");
        return 1;
    }

    QSqlQuery statuses(db);
    if (!statuses.exec(QStringLiteral("INSERT INTO order_status (id, name, title, color, is_active) VALUES "
                                      "(1, 'created', 'Новый', 'green', 1), (2, 'cooking', 'Готовится', 'red', 1), "
                                      "(3, 'ready', 'Готов', 'blue', 1), (4, 'closed', 'Закрыт', 'grey', 1)"))) {
        std::fprintf(stderr, "cannot write the order statuses\n");
        return 1;
    }
    // The evening so far: 40 orders of the open shift, 10 of them deliveries.
    Writer writer(db);
    QString current;
    for (int number = 1; number <= kShiftOrders; ++number) {
        const QString receiptUuid = writer.addOrder(kShift, number, number % 3 == 0, number % 4 == 0);
        if (receiptUuid.isEmpty()) {
            std::fprintf(stderr, "cannot write the shift\n");
            return 1;
        }
        if (number % 4 == 0)
            current = receiptUuid;
    }

    AppEnv env;
    env.deliveryConfig.set(DeliveryConfig(QJsonArray{QJsonObject{
        {"source", "yandex"}, {"title", "Яндекс Еда"}, {"image", "yandex.png"}, {"is_active", true}}}));
    DeliveryOrderViewModel orders(&env);
    OrderStatusView counters(&env);
    DeliveryOrderStatusView deliveryCounters(&env);
    orders.setEnabled(true);
    counters.setEnabled(true);
    deliveryCounters.setEnabled(true);
    Shift shift;
    shift.set_uuid(kShift);
    env.generalShift.set(shift);
    orders.update();
    counters.update();
    deliveryCounters.update();
    HistorySides::waitApplied(orders);
    HistorySides::waitApplied(counters);
    HistorySides::waitApplied(deliveryCounters);
    if (orders.rowCount() != kShiftOrders / 4 || counters.allOrderCount() != kShiftOrders - kShiftOrders / 4
        || deliveryCounters.allOrderCount() != kShiftOrders / 4) {
        std::fprintf(stderr, "the lists did not load (%d deliveries, %d orders counted, %d deliveries counted)\n",
                     orders.rowCount(), counters.allOrderCount(), deliveryCounters.allOrderCount());
        return 1;
    }

    // The earlier shifts, written before the first timed reload.
    db.transaction();
    bool filled = true;
    for (int day = 0; filled && day < historyDays; ++day) {
        const QString pastShift = uuidOf('s', day + 1);
        for (int number = 1; filled && number <= kHistoryOrdersPerDay; ++number)
            filled = !writer.addOrder(pastShift, number, true, number % 4 == 0).isEmpty();
    }
    if (!filled || !db.commit()) {
        std::fprintf(stderr, "cannot write the history\n");
        return 1;
    }
    const int historyOrders = writer.orders - kShiftOrders;
    const int historyLines = writer.lines - kShiftOrders * kLinesPerReceipt;

    const bool served = HistorySides::serveTurns({[&] { return HistorySides::reloadRound(orders, writer, current); },
                                                  [&] { return HistorySides::reloadRound(counters, writer, current); },
                                                  [&] { return HistorySides::reloadRound(deliveryCounters, writer, current); }},
                                                 historyOrders, historyLines);
    if (!served)
        return 1;
    if (orders.rowCount() != kShiftOrders / 4 || deliveryCounters.allOrderCount() != kShiftOrders / 4) {
        std::fprintf(stderr, "the history leaked into the shift's lists\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--history")
        return measureSide(1, argv, QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    const int pairs = roundsFrom(argc, argv, kPairs);
    HistorySides sides({QStringLiteral("delivery orders"), QStringLiteral("order counters"),
                        QStringLiteral("delivery counters")});
    if (!sides.run(pairs, kHistoryDays, kRounds, kRounds)) {
        std::fprintf(stderr, "a measuring run failed\n");
        return 1;
    }
    std::printf("Reload after one more line on the same orders, median of %d, %d pairs of processes, the sides' "
                "rounds in turns; "
                "%d orders in the shift, %d deliveries\n",
                kRounds, pairs, kShiftOrders, kShiftOrders / 4);
    std::printf("history: none against %d days, %d orders, %d lines\n", kHistoryDays, sides.historyOrders,
                sides.historyLines);
    sides.report(1.5);
    return benchVerdict();
}
