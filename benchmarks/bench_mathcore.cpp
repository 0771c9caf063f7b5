// One recalculation of an order (lock, base, item pass for a new unit,
// receipt pass under an order discount, receipts read back) on a receipt of
// 1,000 lines and on one of 100 lines of the same shape: 300 (30) units with
// two modifier lines each, and 100 (10) units of a dish with a free percent
// that the new unit takes over. Linear growth means a ratio near 10; goal:
// the 1,000-line receipt under 16 ms. Run it from a Release build, as
// shipped: no allocator settings.
//
// The rows of a 1,000-line order take blocks of a few hundred kilobytes,
// which glibc may hand back to the system as soon as they are freed; the
// engine keeps its blocks from one recalculation to the next, so its times
// hold no page faults of taking them back.

#include "BenchSupport.h"
#include "env/AppEnv.h"
#include "services/db/DBService.h"
#include "services/mathcore/MathCoreService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 51;
constexpr int kModifiedDish = 1;
constexpr int kDiscountedDish = 2;
constexpr int kChangeOption = 11;
constexpr int kAddOption = 12;

bool fill(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    const QStringList statements{
        QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, sort_position, "
                       "created_at, updated_at) VALUES (1, 'm1', 'Бургер', 45000, 0, 1, 0, 1, 1, 1)"),
        QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, sort_position, "
                       "created_at, updated_at) VALUES (2, 'm2', 'Лимонад', 15050, 0, 1, 0, 2, 1, 1)"),
        QStringLiteral("INSERT INTO recipe_change (id, type) VALUES (1, 'change')"),
        QStringLiteral("INSERT INTO recipe_change (id, type) VALUES (2, 'add')"),
        QStringLiteral("INSERT INTO recipe_change_to (id, recipe_change_id) VALUES (11, 1)"),
        QStringLiteral("INSERT INTO recipe_change_to (id, recipe_change_id) VALUES (12, 2)"),
    };
    for (const QString &sql : statements) {
        if (!query.exec(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(query.lastQuery()));
            return false;
        }
    }
    return true;
}

template <typename Model>
bool load(Model &model)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    const VoidFuture future = model.update();
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.isFinished() && !future.isCanceled();
}

struct OrderShape
{
    QList<Receipt> receipts;
    QList<ReceiptItem> items;
    QList<ReceiptItemRecipeChange> changes;
    ReceiptItem added;
};

ReceiptItem unit(const QString &uuid, int menuId, int price)
{
    ReceiptItem item;
    item.uuid = uuid;
    item.receipt_uuid = QStringLiteral("r1");
    item.menu_id = menuId;
    item.menu_price = price;
    item.quantity = 1;
    item.price = price;
    item.total = price;
    return item;
}

// `modified` units with two modifier lines each and `discounted` units with a free 12.50 %.
OrderShape order(int modified, int discounted)
{
    OrderShape order;
    Receipt receipt;
    receipt.uuid = QStringLiteral("r1");
    receipt.discount_base_percent = 1000;
    order.receipts << receipt;
    for (int n = 0; n < modified; ++n) {
        ReceiptItem item = unit(QStringLiteral("m%1").arg(n), kModifiedDish, 45000 + n);
        item.is_recipe_change = true;
        order.items << item;
        for (int option : {kChangeOption, kAddOption}) {
            ReceiptItemRecipeChange line;
            line.uuid = item.uuid + QLatin1Char('-') + QString::number(option);
            line.receipt_item_uuid = item.uuid;
            line.recipe_change_to_id = option;
            line.base_price = 5000 + option;
            line.quantity = 1;
            line.total = line.base_price;
            line.price = line.base_price;
            order.changes << line;
        }
    }
    for (int n = 0; n < discounted; ++n) {
        ReceiptItem item = unit(QStringLiteral("d%1").arg(n), kDiscountedDish, 15050);
        item.discount_base_percent = 1250;
        item.discount_amount = 1806;
        item.total = 15050 - 1806;
        order.items << item;
    }
    order.added = unit(QStringLiteral("new"), kDiscountedDish, 15050);
    return order;
}

// The median time of one recalculation in microseconds; -1 when its answer is wrong.
double recalculationMicros(MathCoreService &math, const OrderShape &shape, int lines)
{
    QList<qint64> times;
    for (int run = 0; run < kRuns; ++run) {
        QList<Receipt> receipts = shape.receipts;
        QList<ReceiptItem> items = shape.items;
        QList<ReceiptItemRecipeChange> changes = shape.changes;
        // A flow owns the rows it read; the engine should not pay for sharing them with the shape.
        receipts.detach();
        items.detach();
        changes.detach();
        QElapsedTimer timer;
        timer.start();
        const MathCoreService::Recalculation hold = math.lock();
        math.initBaseList(receipts, items, changes);
        const ReceiptItemDiscount itemPass =
            math.calculateReceiptItem({shape.added}, QStringLiteral("up_item"), kDiscountedDish, 0, {});
        const ReceiptItemDiscount receiptPass = math.calculateReceipt({shape.added}, QStringLiteral("up_item"), {});
        const QList<Receipt> stored = math.updatedListReceipt();
        times << timer.nsecsElapsed();
        if (!itemPass.discount.found || receiptPass.items.size() + receiptPass.changes.size() != lines + 1
            || stored.size() != 1)
            return -1;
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
    if (!database.connection().isOpen() || !fill(database.connection())) {
        std::fprintf(stderr, "cannot fill the point database\n");
        return 1;
    }
    AppEnv env;
    if (!load(env.menuModel) || !load(env.discountModel) || !load(env.recipeChangeModel)
        || !load(env.recipeChangeToModel)) {
        std::fprintf(stderr, "cannot load the reference models\n");
        return 1;
    }
    MathCoreService math(&env);

    const OrderShape large = order(300, 100);
    const OrderShape small = order(30, 10);
    // Warm up both: the engine's kept blocks grow to the larger order.
    recalculationMicros(math, large, 1000);
    recalculationMicros(math, small, 100);
    const double smallUs = recalculationMicros(math, small, 100);
    const double largeUs = recalculationMicros(math, large, 1000);
    if (smallUs < 0 || largeUs < 0) {
        std::fprintf(stderr, "a recalculation answered the wrong rows\n");
        return 1;
    }
    std::printf("Order recalculation, median of %d\n", kRuns);
    std::printf("100 lines (30 units + 60 modifier lines + 10 units):     %10.1f us\n", smallUs);
    std::printf("1000 lines (300 units + 600 modifier lines + 100 units): %10.1f us\n", largeUs);
    std::printf("ratio 1000/100:                                          %10.2f\n", largeUs / smallUs);
    benchGoal(largeUs < 16000, QStringLiteral("1000 lines under 16 ms"), benchFigure(largeUs / 1000, "ms", 3));
    benchGoal(largeUs / smallUs < 10, QStringLiteral("ratio 1000/100 under 10"), benchFigure(largeUs / smallUs, "x"));
    return benchVerdict();
}
