// Loading a register sale (SellTask::init) of a 50-line receipt, first in a
// point database that holds only that receipt, then with 100,000 lines of
// other receipts and 20,000 marking-check rows beside it. The receipt's own
// rows are found by index, so the large case should stay close to the small
// one (goal: ratio under 3, large case under 50 ms).
#include "BenchSupport.h"
#include "services/db/DBService.h"
#include "services/kkt/base/SellTask.h"
#include "support/SellFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 30;
constexpr int kOtherLines = 100000;
constexpr int kLinesPerReceipt = 50;
constexpr int kChecks = 20000;
const QString kReceipt = QStringLiteral("bench-receipt");

QString codeOf(const QString &receipt, int n)
{
    return QStringLiteral("0104600000%1\x1d" "91%2").arg(n, 6, 10, QLatin1Char('0')).arg(receipt);
}

// Fifty lines of every kind: plain portions of ten dishes that merge, marked
// bottles, weighed cheese and recipe-changed pizzas. Returns false on a failed insert.
bool addReceipt(const QSqlDatabase &db, const QString &receipt, qint64 createdAt)
{
    using namespace SellFixtures;
    for (int n = 0; n < kLinesPerReceipt; ++n) {
        LineRow row;
        row.uuid = QStringLiteral("%1-%2").arg(receipt).arg(n);
        row.receipt = receipt;
        row.createdAt = createdAt + n;
        switch (n % 5) {
        case 0:
        case 1:
            row.menu = Soup;
            row.price = 1000 + 100 * (n % 10);
            row.total = row.price;
            break;
        case 2:
            row.menu = Beer;
            row.price = 15000;
            row.total = 15000;
            row.markcode = codeOf(receipt, n);
            break;
        case 3:
            row.menu = Cheese;
            row.price = 35271;
            row.quantity = 0.35;
            row.total = 12345;
            break;
        default:
            row.menu = Pizza;
            row.price = 60000;
            row.total = 60000;
            row.recipeChange = true;
            row.recipe = 9;
        }
        if (!addLine(db, row))
            return false;
    }
    return addPayment(db, receipt + "-cash", receipt, Cash, 50000)
        && addPayment(db, receipt + "-card", receipt, Card, 100000);
}

bool addOthers(QSqlDatabase db)
{
    if (!db.transaction())
        return false;
    for (int r = 0; r < kOtherLines / kLinesPerReceipt; ++r) {
        if (!addReceipt(db, QStringLiteral("other-%1").arg(r), 1600000000 + r * 100))
            return false;
    }
    for (int n = 0; n < kChecks; ++n) {
        // Some checks are of this receipt's codes, the rest of other receipts'.
        const QString code = n % 1000 == 0 ? codeOf(kReceipt, 2 + 5 * (n / 1000 % 10))
                                           : codeOf(QStringLiteral("other-%1").arg(n % 2000), n % 50);
        if (!SellFixtures::addCheck(db, QStringLiteral("req-%1").arg(n), QStringLiteral("2026-12-01T10:%1").arg(n), code,
                      QStringLiteral("inst"), QStringLiteral("ver")))
            return false;
    }
    return db.commit();
}

// The median time of one init, in milliseconds; -1 when it loads something else.
double initMillis(int expectedItems)
{
    QList<qint64> times;
    for (int round = 0; round < kRounds; ++round) {
        Kkt::SellTask task;
        task.receipt.uuid = kReceipt;
        task.change = 100;
        QElapsedTimer timer;
        timer.start();
        QFuture<void> loaded = task.init();
        loaded.waitForFinished();
        times << timer.nsecsElapsed();
        if (task.items.size() != expectedItems || task.payments.size() != 2)
            return -1;
    }
    return double(medianNs(times)) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();

    DBService database;
    database.run();
    const QSqlDatabase db = database.connection();
    if (!db.isOpen() || !SellFixtures::addReferences(db) || !addReceipt(db, kReceipt, 1700000000)) {
        std::fprintf(stderr, "cannot fill the point database\n");
        return 1;
    }
    // Soup at 4 prices merged, 10 bottles, 10 cheeses split in two, 10 pizzas.
    const int expectedItems = 4 + 10 + 20 + 10;
    initMillis(expectedItems);
    const double aloneMs = initMillis(expectedItems);

    QElapsedTimer filling;
    filling.start();
    if (!addOthers(db)) {
        std::fprintf(stderr, "cannot add the other receipts\n");
        return 1;
    }
    const double fillS = filling.elapsed() / 1000.0;
    initMillis(expectedItems);
    const double largeMs = initMillis(expectedItems);
    // For comparison: the same without the lookup indexes the migrations add.
    QSqlQuery drop(db);
    for (const char *index : {"receipt_item_receipt_uuid", "receipt_payment_receipt_uuid",
                              "receipt_fiscal_receipt_uuid", "chz_logs_code"})
        drop.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    initMillis(expectedItems);
    const double unindexedMs = initMillis(expectedItems);
    if (aloneMs < 0 || largeMs < 0 || unindexedMs < 0) {
        std::fprintf(stderr, "the sale loaded the wrong lines\n");
        return 1;
    }

    std::printf("SellTask::init of a %d-line receipt, median of %d\n", kLinesPerReceipt, kRounds);
    std::printf("the receipt alone:                          %8.2f ms\n", aloneMs);
    std::printf("with %d other lines and %d checks: %8.2f ms\n", kOtherLines, kChecks, largeMs);
    std::printf("ratio:                                      %8.2f\n", largeMs / aloneMs);
    std::printf("the large case without the lookup indexes:  %8.2f ms\n", unindexedMs);
    std::printf("(filling the other rows took %.1f s)\n", fillS);
    benchGoal(largeMs < 50, QStringLiteral("the large case under 50 ms"), benchFigure(largeMs, "ms"));
    benchGoal(largeMs / aloneMs < 3, QStringLiteral("ratio under 3"), benchFigure(largeMs / aloneMs, "x"));
    return benchVerdict();
}
