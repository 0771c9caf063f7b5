// The X report of a shift of 3,000 receipts and 30,000 lines, against the
// sqlite3 shell running the same statements on the same file in the same
// run (goal: the report within 2x of the shell). The shell's time is its
// batch of repeated statements less an empty batch, per repetition, so its
// start-up is not counted.

#include "BenchSupport.h"
#include "env/AppEnv.h"
#include "services/db/DBService.h"
#include "services/printing/documents/XReportDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cstdio>

namespace {

constexpr int kReceipts = 3000;
constexpr int kLinesPerReceipt = 10;
constexpr int kDepartments = 6;
constexpr int kMenus = 120;
constexpr int kRounds = 15;
const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000010");

QString uuidOf(char kind, int n)
{
    return QStringLiteral("%1%2-0000-4000-8000-%3")
        .arg(QLatin1Char(kind))
        .arg(n, 7, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'));
}

bool run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

bool fill(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN")))
        return false;
    query.prepare(QStringLiteral("INSERT INTO shift (uuid, type, number, created_at) VALUES (?, 'general', 12, 1)"));
    if (!run(query, {kShift}))
        return false;
    query.prepare(QStringLiteral("INSERT INTO department (id, name) VALUES (?, ?)"));
    for (int d = 1; d <= kDepartments; ++d) {
        if (!run(query, {d, QStringLiteral("Цех %1").arg(d)}))
            return false;
    }
    query.prepare(QStringLiteral("INSERT INTO menu (id, uuid, name, department_id, price, is_bulk, is_active, "
                                 "is_free_price, sort_position, created_at, updated_at) VALUES (?, ?, ?, ?, 100, 0, 1, 0, ?, 1, 1)"));
    for (int m = 1; m <= kMenus; ++m) {
        if (!run(query, {m, uuidOf('d', m), QStringLiteral("Блюдо %1").arg(m), m % kDepartments + 1, m}))
            return false;
    }
    query.prepare(QStringLiteral("INSERT INTO payment_type (id, type, name, icon) VALUES (?, ?, ?, 'x')"));
    if (!run(query, {1, QStringLiteral("cash"), QStringLiteral("Наличные")}) ||
        !run(query, {2, QStringLiteral("cashless"), QStringLiteral("Карта")}))
        return false;

    QSqlQuery order(db), receipt(db), item(db), payment(db);
    order.prepare(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, is_delivery, created_at) VALUES (?, ?, ?, ?, 1)"));
    receipt.prepare(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid, created_at) "
                                   "VALUES (?, ?, ?, ?, 1, 1)"));
    item.prepare(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, quantity, total, expense_bonus, "
                                "replenishment_bonus, deleted_at, created_at) VALUES (?, ?, ?, 1, ?, ?, ?, ?, 1)"));
    payment.prepare(QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, deleted_at) "
                                   "VALUES (?, ?, ?, ?, ?)"));
    int line = 0;
    int paymentN = 0;
    for (int r = 1; r <= kReceipts; ++r) {
        const QString orderUuid = uuidOf('o', r);
        const QString receiptUuid = uuidOf('r', r);
        if (!run(order, {orderUuid, kShift, r, r % 10 == 0 ? 1 : 0}) ||
            !run(receipt, {receiptUuid, kShift, orderUuid, r % 20 == 0 ? QStringLiteral("return") : QStringLiteral("full")}))
            return false;
        int total = 0;
        for (int i = 0; i < kLinesPerReceipt; ++i) {
            ++line;
            const int amount = 10000 + line % 700;
            const bool deleted = line % 25 == 0;
            if (!run(item, {uuidOf('i', line), receiptUuid, line % kMenus + 1, amount, line % 7 == 0 ? 100 : 0,
                            line % 5 == 0 ? 50 : 0, deleted ? QVariant(5) : QVariant()}))
                return false;
            if (!deleted)
                total += amount;
        }
        if (!run(payment, {uuidOf('p', ++paymentN), 1, receiptUuid, total / 3, QVariant()}) ||
            !run(payment, {uuidOf('p', ++paymentN), 2, receiptUuid, total - total / 3, QVariant()}) ||
            (r % 50 == 0 && !run(payment, {uuidOf('p', ++paymentN), 1, receiptUuid, total, 5})))
            return false;
    }
    query.prepare(QStringLiteral("INSERT INTO shift_transaction (uuid, shift_uuid, type, amount, created_at) VALUES (?, ?, ?, ?, 1)"));
    for (int t = 1; t <= 50; ++t) {
        if (!run(query, {uuidOf('t', t), kShift, t % 2 ? QStringLiteral("replenishment") : QStringLiteral("expense"), 1000 * t}))
            return false;
    }
    return query.exec(QStringLiteral("COMMIT"));
}

QString literal(const QVariant &value)
{
    return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The report's statements for the shell: the n-th placeholder becomes ?n and
// is set as a shell parameter before the statement runs.
QString shellBatch(int repetitions)
{
    QString batch = QStringLiteral(".output /dev/null\n");
    const QList<Printing::XReportDocument::Statement> statements = Printing::XReportDocument::statements(kShift);
    for (int round = 0; round < repetitions; ++round) {
        for (const Printing::XReportDocument::Statement &statement : statements) {
            batch += QStringLiteral(".parameter clear\n");
            QString sql = statement.sql;
            qsizetype at = 0;
            for (int n = 1; n <= statement.values.size(); ++n) {
                at = sql.indexOf(QLatin1Char('?'), at);
                const QString numbered = QStringLiteral("?%1").arg(n);
                sql.replace(at, 1, numbered);
                at += numbered.size();
                batch += QStringLiteral(".parameter set ?%1 %2\n").arg(n).arg(literal(statement.values.at(n - 1)));
            }
            batch += sql + QStringLiteral(";\n");
        }
    }
    return batch;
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
    if (!db.isOpen() || !fill(db)) {
        std::fprintf(stderr, "cannot fill the point database\n");
        return 1;
    }
    const QString file = db.databaseName();

    AppEnv env;
    if (!waitInLoop(env.departmentModel.update())) {
        std::fprintf(stderr, "cannot load the departments\n");
        return 1;
    }

    // Warm up both, then time them in turns.
    QList<qint64> reportTimes;
    QList<qint64> shellTimes;
    const QString empty = QStringLiteral(".output /dev/null\n");
    const QString batch = shellBatch(kRounds);
    for (int round = -1; round < 3; ++round) {
        for (int i = 0; i < kRounds; ++i) {
            Printing::XReportDocument report(kShift, &env);
            QElapsedTimer timer;
            timer.start();
            if (!waitInLoop(report.init()) || report.primitives().size() != 3) {
                std::fprintf(stderr, "the report failed\n");
                return 1;
            }
            if (round >= 0)
                reportTimes << timer.nsecsElapsed();
        }
        const qint64 full = sqliteShellNs(file, batch);
        const qint64 bare = sqliteShellNs(file, empty);
        if (full < 0 || bare < 0)
            return 1;
        if (round >= 0)
            shellTimes << (full - bare) / kRounds;
    }

    const double reportMs = double(medianNs(reportTimes)) / 1e6;
    const double shellMs = double(medianNs(shellTimes)) / 1e6;
    std::printf("X report of %d receipts, %d lines, %d statements\n", kReceipts, kReceipts * kLinesPerReceipt,
                int(Printing::XReportDocument::statements(kShift).size()));
    std::printf("XReportDocument::init():  %8.2f ms (median of %d)\n", reportMs, int(reportTimes.size()));
    std::printf("sqlite3 shell, same SQL:   %8.2f ms (median of %d batches)\n", shellMs, int(shellTimes.size()));
    std::printf("ratio report/shell:        %8.2f\n", reportMs / shellMs);
    benchGoal(reportMs / shellMs <= 2.0, QStringLiteral("report within 2.00x of the shell"), benchFigure(reportMs / shellMs, "x"));
    return benchVerdict();
}
