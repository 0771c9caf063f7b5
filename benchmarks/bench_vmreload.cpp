// The reload of the order list, of the current order's lines and of the menu
// (with each dish's count in the order) after a line is added, on a point without history against one with a year of it (20,000
// orders of earlier shifts with 100,000 lines), on a migrated
// point database. The reloads read only the current shift and order, so the
// history should barely show (goal: under 1.5x). Both sides reload the same order (the added
// line is taken away again after each timed reload), each side in a fresh process, both processes of a
// pair up at once and their rounds in turns.

#include "BenchSupport.h"
#include "HistorySides.h"
#include "env/AppEnv.h"
#include "pages/menupage/models/MenuViewModel.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "services/db/DBService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kRounds = 30;
constexpr int kShiftOrders = 30;
constexpr int kLinesPerReceipt = 5;
constexpr int kHistoryDays = 365;
constexpr int kHistoryOrdersPerDay = 55; // 20,075 orders, 100,375 lines
constexpr int kDishes = 200;
// A pair's process now and then runs slower on one side for the whole of its life (0.78x or 1.19x
// where the pairs around it give 1.02-1.07x): the median over seven pairs leaves such a pair out.
constexpr int kPairs = 7;

const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000000");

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
    QSqlQuery receipt;
    QSqlQuery line;
    QSqlQuery removal;

    explicit Writer(const QSqlDatabase &database)
        : db(database)
        , order(database)
        , receipt(database)
        , line(database)
        , removal(database)
    {
        order.prepare(QStringLiteral("INSERT INTO `order` (id, uuid, shift_uuid, number, status, created_by, "
                                     "created_at, is_paid, is_delivery) VALUES (?, ?, ?, ?, 'created', 1, ?, ?, 0)"));
        receipt.prepare(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid) "
                                       "VALUES (?, ?, ?, 'full', ?)"));
        line.prepare(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, price, quantity, "
                                    "total, status, created_at) VALUES (?, ?, 1, 10000, 1, 10000, 'pending', ?)"));
        removal.prepare(QStringLiteral("DELETE FROM receipt_item WHERE uuid = ?"));
    }

    // One order with one receipt; answers the receipt's uuid.
    QString addOrder(const QString &shift, int number, bool paid)
    {
        ++orders;
        order.addBindValue(orders);
        order.addBindValue(uuidOf('o', orders));
        order.addBindValue(shift);
        order.addBindValue(number);
        order.addBindValue(1700000000 + orders);
        order.addBindValue(paid ? 1 : 0);
        receipt.addBindValue(uuidOf('r', orders));
        receipt.addBindValue(shift);
        receipt.addBindValue(uuidOf('o', orders));
        receipt.addBindValue(paid ? 1 : 0);
        return order.exec() && receipt.exec() ? uuidOf('r', orders) : QString();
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

    bool addOrderWithLines(const QString &shift, int number, bool paid)
    {
        const QString receiptUuid = addOrder(shift, number, paid);
        bool ok = !receiptUuid.isEmpty();
        for (int i = 0; ok && i < kLinesPerReceipt; ++i)
            ok = addLine(receiptUuid);
        return ok;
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

    // The menu, then the evening so far: 30 orders of the open shift, 5 lines each.
    QSqlQuery dish(db);
    dish.prepare(QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                "sort_position, created_at, updated_at) VALUES (?, ?, ?, 10000, 0, 1, 0, ?, 0, 0)"));
    for (int id = 1; id <= kDishes; ++id) {
        dish.addBindValue(id);
        dish.addBindValue(uuidOf('m', id));
        dish.addBindValue(QStringLiteral("Блюдо %1").arg(id));
        dish.addBindValue(id);
        if (!dish.exec()) {
            std::fprintf(stderr, "cannot write the menu\n");
            return 1;
        }
    }
    Writer writer(db);
    QString current;
    for (int number = 1; number <= kShiftOrders; ++number) {
        if (!writer.addOrderWithLines(kShift, number, number % 3 == 0)) {
            std::fprintf(stderr, "cannot write the shift\n");
            return 1;
        }
    }
    current = uuidOf('r', writer.orders);

    AppEnv env;
    OrderViewModel orders(&env);
    ReceiptItemViewModel lines(&env);
    MenuViewModel menu(&env);
    orders.setEnabled(true);
    lines.setEnabled(true);
    menu.setEnabled(true);
    Shift shift;
    shift.set_uuid(kShift);
    env.generalShift.set(shift);
    Order order;
    order.set_uuid(uuidOf('o', writer.orders));
    env.order.set(order);
    menu.update();
    HistorySides::waitApplied(orders);
    HistorySides::waitApplied(lines);
    HistorySides::waitApplied(menu);
    if (orders.rowCount() != kShiftOrders || lines.rowCount() == 0 || menu.rowCount() != kDishes) {
        std::fprintf(stderr, "the lists did not load (%d orders, %d lines, %d dishes)\n", orders.rowCount(),
                     lines.rowCount(), menu.rowCount());
        return 1;
    }

    // The earlier shifts, written before the lists' first reload is timed.
    db.transaction();
    bool filled = true;
    for (int day = 0; filled && day < historyDays; ++day) {
        const QString pastShift = uuidOf('s', day + 1);
        for (int number = 1; filled && number <= kHistoryOrdersPerDay; ++number)
            filled = writer.addOrderWithLines(pastShift, number, true);
    }
    if (!filled || !db.commit()) {
        std::fprintf(stderr, "cannot write the history\n");
        return 1;
    }
    const int historyOrders = writer.orders - kShiftOrders;
    const int historyLines = writer.lines - kShiftOrders * kLinesPerReceipt;

    const bool served = HistorySides::serveTurns({[&] { return HistorySides::reloadRound(orders, writer, current); },
                                                  [&] { return HistorySides::reloadRound(lines, writer, current); },
                                                  [&] { return HistorySides::reloadRound(menu, writer, current); }},
                                                 historyOrders, historyLines);
    return served ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--history")
        return measureSide(1, argv, QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    const int pairs = roundsFrom(argc, argv, kPairs);
    HistorySides sides({QStringLiteral("orders"), QStringLiteral("lines"), QStringLiteral("menu")});
    if (!sides.run(pairs, kHistoryDays, kRounds, kRounds)) {
        std::fprintf(stderr, "a measuring run failed\n");
        return 1;
    }
    std::printf("Reload after one more line on an order of the same size, median of %d, %d pairs of processes, "
                "the sides' rounds in turns; %d orders in the shift, %d dishes\n",
                kRounds, pairs, kShiftOrders, kDishes);
    std::printf("history: none against %d days, %d orders, %d lines\n", kHistoryDays, sides.historyOrders,
                sides.historyLines);
    sides.report(1.5);
    return benchVerdict();
}
