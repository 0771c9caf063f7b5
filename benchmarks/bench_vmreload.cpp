// The reload of the order list, of the current order's lines and of the menu
// (with each dish's count in the order) after a line is added, on a point without history against one with a year of it (20,000
// orders of earlier shifts with 100,000 lines), in one run on a migrated
// point database. The reloads read only the current shift and order, so the
// history should barely show (goal: under 1.5x).

#include "BenchSupport.h"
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

    explicit Writer(const QSqlDatabase &database)
        : db(database)
        , order(database)
        , receipt(database)
        , line(database)
    {
        order.prepare(QStringLiteral("INSERT INTO `order` (id, uuid, shift_uuid, number, status, created_by, "
                                     "created_at, is_paid, is_delivery) VALUES (?, ?, ?, ?, 'created', 1, ?, ?, 0)"));
        receipt.prepare(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid) "
                                       "VALUES (?, ?, ?, 'full', ?)"));
        line.prepare(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, price, quantity, "
                                    "total, status, created_at) VALUES (?, ?, 1, 10000, 1, 10000, 'pending', ?)"));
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

    bool addOrderWithLines(const QString &shift, int number, bool paid)
    {
        const QString receiptUuid = addOrder(shift, number, paid);
        bool ok = !receiptUuid.isEmpty();
        for (int i = 0; ok && i < kLinesPerReceipt; ++i)
            ok = addLine(receiptUuid);
        return ok;
    }
};

// Waits with the event loop running until the list has applied its reload.
template <typename List>
void waitApplied(const List &list)
{
    while (list.isUpdating())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The median time of a reload after one more line, in microseconds.
template <typename List>
double reloadMicros(List &list, Writer &writer, const QString &receiptUuid)
{
    QList<qint64> times;
    for (int round = 0; round < kRounds; ++round) {
        writer.addLine(receiptUuid);
        QElapsedTimer timer;
        timer.start();
        list.update();
        waitApplied(list);
        times << timer.nsecsElapsed();
    }
    return double(medianNs(times)) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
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
    waitApplied(orders);
    waitApplied(lines);
    waitApplied(menu);
    if (orders.rowCount() != kShiftOrders || lines.rowCount() == 0 || menu.rowCount() != kDishes) {
        std::fprintf(stderr, "the lists did not load (%d orders, %d lines, %d dishes)\n", orders.rowCount(),
                     lines.rowCount(), menu.rowCount());
        return 1;
    }

    reloadMicros(orders, writer, current); // warm up
    const double ordersNone = reloadMicros(orders, writer, current);
    const double linesNone = reloadMicros(lines, writer, current);
    const double menuNone = reloadMicros(menu, writer, current);

    // A year of earlier shifts.
    db.transaction();
    bool filled = true;
    for (int day = 0; filled && day < kHistoryDays; ++day) {
        const QString pastShift = uuidOf('s', day + 1);
        for (int number = 1; filled && number <= kHistoryOrdersPerDay; ++number)
            filled = writer.addOrderWithLines(pastShift, number, true);
    }
    if (!filled || !db.commit()) {
        std::fprintf(stderr, "cannot write the history\n");
        return 1;
    }
    const int historyLines = writer.lines;

    reloadMicros(orders, writer, current); // warm up
    const double ordersYear = reloadMicros(orders, writer, current);
    const double linesYear = reloadMicros(lines, writer, current);
    const double menuYear = reloadMicros(menu, writer, current);

    std::printf("Reload after one more line, median of %d; %d orders in the shift\n", kRounds, kShiftOrders);
    std::printf("history: none, then %d days, %d orders, %d lines\n", kHistoryDays, writer.orders, historyLines);
    std::printf("orders, no history:     %10.1f us\n", ordersNone);
    std::printf("orders, a year:         %10.1f us\n", ordersYear);
    std::printf("orders ratio:           %10.2f\n", ordersYear / ordersNone);
    std::printf("lines, no history:      %10.1f us\n", linesNone);
    std::printf("lines, a year:          %10.1f us\n", linesYear);
    std::printf("lines ratio:            %10.2f\n", linesYear / linesNone);
    std::printf("menu, no history:       %10.1f us (%d dishes)\n", menuNone, kDishes);
    std::printf("menu, a year:           %10.1f us\n", menuYear);
    std::printf("menu ratio:             %10.2f\n", menuYear / menuNone);
    benchGoal(ordersYear / ordersNone < 1.5, QStringLiteral("orders ratio under 1.50"));
    benchGoal(linesYear / linesNone < 1.5, QStringLiteral("lines ratio under 1.50"));
    benchGoal(menuYear / menuNone < 1.5, QStringLiteral("menu ratio under 1.50"));
    return benchVerdict();
}
