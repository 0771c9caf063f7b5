// The first exchange into an empty point.db from the demo back office holding
// 5,000 menu rows and 50,000 document rows (orders, each with one receipt of
// two lines), against the sqlite3 shell inserting the same rows in one
// transaction into another empty point.db (goal: the exchange within 1.3x of
// the shell).
// Each side ends in commits synced to the disk, which a neighbour's writes can
// hold up: one such run swung 1.08-1.39x on the same binary. Each round is a
// fresh process with a new home, both sides in it, the shell once before the
// exchange and once after (its figure their mean); the figures are the ratio
// of the two sides' medians and, since a point lives through one round, the
// slowest round: the highest ratio of a round's two sides (5 rounds; a count
// as the argument).
//
// Timed: what the terminal does, from run() to firstSyncFinished: its
// request, the back office's answer crossing the socket (17.7 MB of JSON,
// gzipped), and the terminal's whole path (download, unzip, parse, the writes
// of the four tables and their commits, and the look-up of the received
// receipts' open orders for recalculation, wired as the terminal wires it).
// The back office is another machine: it builds and gzips that answer before
// the span (printed apart, not counted), as a server has its answer at hand;
// within the span it checks the token and the request and sends the bytes.
// Each round also prints where its span went: the answer (from run() to the
// first table's write), the time the process spent in disk syncs and their
// count, both sides' processor time, and the exchange's own thread's time on
// a core and queued for one, so that a slow round shows whether it waited for
// the disk, for a core, for its other threads or worked longer.

#include "BackofficeStandin.h"
#include "BenchSupport.h"
#include "env/AppEnv.h"
#include "services/api/ZTAPI.h"
#include "services/db/DBService.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"
#include "services/syncDB/HttpSyncDBService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::atomic<qint64> g_syncs{0};
std::atomic<qint64> g_syncNs{0};

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

template <typename Call>
int timedSync(const char *name, int fd)
{
    static const auto real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
    const qint64 start = monotonicNs();
    const int result = real(fd);
    g_syncNs.fetch_add(monotonicNs() - start, std::memory_order_relaxed);
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    return result;
}

// Processor time, user and system, of this process or of its children waited for.
qint64 cpuNs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ns = [](const timeval &time) { return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_usec) * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Each thread's time on a core and waiting in a core's queue, in ns, from the kernel's schedstat.
QHash<qint64, std::pair<qint64, qint64>> threadsSchedNs()
{
    QHash<qint64, std::pair<qint64, qint64>> threads;
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
        if (fields.size() >= 2)
            threads.insert(tid.toLongLong(), {fields.at(0).toLongLong(), fields.at(1).toLongLong()});
    }
    return threads;
}

} // namespace

// Every thread's disk syncs, SQLite's commits and checkpoints among them, timed on their way to the C library.
extern "C" int fdatasync(int fd)
{
    return timedSync<int (*)(int)>("fdatasync", fd);
}

extern "C" int fsync(int fd)
{
    return timedSync<int (*)(int)>("fsync", fd);
}

namespace {

constexpr int kMenus = 5000;
constexpr int kOrders = 12500; // one receipt of two lines each: 50,000 document rows
constexpr qint64 kTime = 1'765'000'000;
const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");

QString uuidOf(char kind, int n)
{
    return QStringLiteral("%1%2-0000-4000-8000-%3")
        .arg(QLatin1Char(kind))
        .arg(n, 7, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// The rows as the back office sends them, table by table.
QList<std::pair<QString, QList<QJsonObject>>> rows()
{
    QList<QJsonObject> menu;
    for (int n = 1; n <= kMenus; ++n) {
        menu << QJsonObject{{"id", n},
                            {"uuid", uuidOf('d', n)},
                            {"category_id", 1 + n % 20},
                            {"department_id", 1 + n % 2},
                            {"name", QStringLiteral("Блюдо «дня» №%1").arg(n)},
                            {"vat", "vat20"},
                            {"taxation", "osn"},
                            {"price", 10000 + n},
                            {"min_price", QJsonValue::Null},
                            {"is_bulk", false},
                            {"is_active", true},
                            {"is_free_price", false},
                            {"is_mod", false},
                            {"sort_position", n * 10},
                            {"description", "Описание блюда"},
                            {"measurement", "шт"},
                            {"measurement_code", "0"},
                            {"legal_entity_id", 1},
                            {"kkt_payment_object_id", 1},
                            {"created_at", kTime},
                            {"updated_at", kTime},
                            {"deleted_at", QJsonValue::Null}};
    }
    QList<QJsonObject> orders;
    QList<QJsonObject> receipts;
    QList<QJsonObject> items;
    for (int n = 1; n <= kOrders; ++n) {
        orders << QJsonObject{{"id", n},
                              {"uuid", uuidOf('o', n)},
                              {"shift_uuid", kShift},
                              {"table_id", 1 + n % 12},
                              {"number", n},
                              {"status", "closed"},
                              {"is_closed", 1},
                              {"is_paid", 1},
                              {"comment", QJsonValue::Null},
                              {"number_guests", 2},
                              {"created_by", 1},
                              {"created_at", kTime + n},
                              {"closed_at", kTime + n + 600},
                              {"updated_at", kTime + n + 600}};
        receipts << QJsonObject{{"id", n},
                                {"uuid", uuidOf('r', n)},
                                {"shift_uuid", kShift},
                                {"order_uuid", uuidOf('o', n)},
                                {"legal_entity_id", 1},
                                {"taxation", "osn"},
                                {"type", "sell"},
                                {"is_fiscal", 1},
                                {"is_printed", 1},
                                {"is_paid", 1},
                                {"total_amount", 2 * (10000 + n % kMenus)},
                                {"created_by", 1},
                                {"created_at", kTime + n},
                                {"closed_at", kTime + n + 600},
                                {"updated_at", kTime + n + 600}};
        for (int line = 0; line < 2; ++line) {
            const int id = 2 * n - 1 + line;
            const int menuId = 1 + (n + line) % kMenus;
            items << QJsonObject{{"id", id},
                                 {"uuid", uuidOf('i', id)},
                                 {"receipt_uuid", uuidOf('r', n)},
                                 {"menu_id", menuId},
                                 {"menu_price", 10000 + menuId},
                                 {"price", 10000 + menuId},
                                 {"quantity", 1},
                                 {"total", 10000 + menuId},
                                 {"comment", QJsonValue::Null},
                                 {"status", "ready"},
                                 {"created_by", 1},
                                 {"created_at", kTime + n},
                                 {"updated_at", kTime + n + 600}};
        }
    }
    return {{"menu", menu}, {"order", orders}, {"receipt", receipts}, {"receipt_item", items}};
}

QString literal(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        return number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number, 'g', 17);
    }
    case QJsonValue::String: return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    default: return QStringLiteral("NULL");
    }
}

// The same rows as one transaction of INSERT statements for the shell.
QString shellBatch(const QList<std::pair<QString, QList<QJsonObject>>> &tables)
{
    QString batch = QStringLiteral("BEGIN;\n");
    for (const auto &[table, list] : tables) {
        for (const QJsonObject &row : list) {
            QStringList names;
            QStringList values;
            for (auto it = row.begin(); it != row.end(); ++it) {
                names << it.key();
                values << literal(it.value());
            }
            batch += QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3);\n")
                         .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
        }
    }
    return batch + QStringLiteral("COMMIT;\n");
}

int count(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)) || !query.next())
        return -1;
    return query.value(0).toInt();
}

const char *const kRoundFlag = "--round";

} // namespace

// One round in this fresh process: prints the exchange's time and the shell's, in nanoseconds.
int runRound(int argc, char **argv)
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
    // Two more empty point.db files of the same schema for the shell, which runs before the
    // exchange and after it: a spell of load on the shared machine falls on both sides.
    const QString shellBeforeFile = QDir(home.home.path()).filePath(QStringLiteral("shell-before.db"));
    const QString shellAfterFile = QDir(home.home.path()).filePath(QStringLiteral("shell-after.db"));
    for (const QString &file : {shellBeforeFile, shellAfterFile}) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("VACUUM INTO '%1'").arg(file))) {
            std::fprintf(stderr, "cannot copy the empty point database\n");
            return 1;
        }
    }

    const auto tables = rows();
    const QString batch = shellBatch(tables);
    // The shell's own start, taken from its time; its processor time as its waited-for child's.
    const auto timedShell = [&batch](const QString &file, qint64 *cpu) {
        const qint64 cpuBefore = cpuNs(RUSAGE_CHILDREN);
        const qint64 shell = sqliteShellNs(file, batch);
        const qint64 cpuAfter = cpuNs(RUSAGE_CHILDREN);
        const qint64 bare = sqliteShellNs(file, QStringLiteral(".output /dev/null\n"));
        *cpu = (cpuAfter - cpuBefore) - (cpuNs(RUSAGE_CHILDREN) - cpuAfter);
        return shell < 0 || bare < 0 ? -1 : shell - bare;
    };
    qint64 shellBeforeCpu = 0;
    const qint64 shellBefore = timedShell(shellBeforeFile, &shellBeforeCpu);
    if (shellBefore < 0)
        return 1;
    BackofficeStandin backoffice;
    for (const auto &[table, list] : tables) {
        for (const QJsonObject &row : list)
            backoffice.store().put(table, row, kTime);
    }
    if (!backoffice.listen()) {
        std::fprintf(stderr, "cannot start the back office\n");
        return 1;
    }

    AppEnv env;
    ZTAPI api;
    api.useHttps(false);
    api.setHost(backoffice.hostAndPort());
    // A device with its secret, registered as the terminal "bench-terminal".
    api.setFingerprint(QStringLiteral("bench-device"));
    backoffice.registerTerminal(QStringLiteral("bench-device"), QStringLiteral("bench-terminal"));
    if (!waitInLoop(api.requestToken(QStringLiteral("demo"), QStringLiteral("bench-terminal")).then([](const QJsonObject &) {}))) {
        std::fprintf(stderr, "no token\n");
        return 1;
    }

    QElapsedTimer built;
    built.start();
    backoffice.prepareFirstAnswer(HttpSyncDBService::syncTables());
    const qint64 backofficeNs = built.nsecsElapsed();

    HttpSyncDBService service(&api, &env);
    // As the terminal wires it: received receipts and lines have their open orders recalculated.
    LogicService logic(&env);
    MathCoreService math(&env);
    service.setRecalculation(&logic, &math);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&service, &HttpSyncDBService::firstSyncFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    // The answer is in when the first table's write begins, on the exchange's own thread.
    std::atomic<qint64> answerNs{-1};
    // The exchange's own thread, where it reads the answer and writes the tables.
    std::atomic<qint64> exchangeTid{0};
    QObject::connect(
        &service, &HttpSyncDBService::tableSyncing, &service,
        [&](const QString &) {
            qint64 none = -1;
            if (answerNs.compare_exchange_strong(none, timer.nsecsElapsed()))
                exchangeTid = qint64(gettid());
        },
        Qt::DirectConnection);
    const qint64 syncsBefore = g_syncs.load();
    const qint64 syncNsBefore = g_syncNs.load();
    const QHash<qint64, std::pair<qint64, qint64>> threadsBefore = threadsSchedNs();
    const qint64 cpuBefore = cpuNs(RUSAGE_SELF);
    timer.start();
    service.run();
    if (!finished)
        loop.exec();
    const qint64 exchangeNs = timer.nsecsElapsed();
    const qint64 exchangeCpuNs = cpuNs(RUSAGE_SELF) - cpuBefore;
    const qint64 syncs = g_syncs.load() - syncsBefore;
    const qint64 syncNs = g_syncNs.load() - syncNsBefore;
    const auto exchangeThread = [&](const QHash<qint64, std::pair<qint64, qint64>> &threads) {
        return threads.value(exchangeTid.load(), {0, 0});
    };
    const std::pair<qint64, qint64> threadAfter = exchangeThread(threadsSchedNs());
    const std::pair<qint64, qint64> threadBefore = exchangeThread(threadsBefore);
    const qint64 exchangeRunNs = threadAfter.first - threadBefore.first;
    const qint64 exchangeQueuedNs = threadAfter.second - threadBefore.second;
    service.stop();
    if (!finished) {
        std::fprintf(stderr, "the first exchange did not finish\n");
        return 1;
    }

    if (backoffice.firstAnswerPending()) {
        std::fprintf(stderr, "the exchange did not take the back office's prepared answer\n");
        return 1;
    }

    int documents = 0;
    for (const QString &table : {QStringLiteral("order"), QStringLiteral("receipt"), QStringLiteral("receipt_item")})
        documents += count(db, table);
    if (count(db, QStringLiteral("menu")) != kMenus || documents != 4 * kOrders) {
        std::fprintf(stderr, "the exchange wrote %d menu rows and %d document rows\n", count(db, QStringLiteral("menu")),
                     documents);
        return 1;
    }

    qint64 shellAfterCpu = 0;
    const qint64 shellAfter = timedShell(shellAfterFile, &shellAfterCpu);
    if (shellAfter < 0)
        return 1;
    std::fprintf(stderr, "  back office's answer, built before (not counted): %.1f ms\n", double(backofficeNs) / 1e6);
    std::printf("%lld %lld %lld %lld %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(exchangeNs),
                static_cast<long long>(shellBefore), static_cast<long long>(shellAfter),
                static_cast<long long>(answerNs.load()), static_cast<long long>(syncNs), static_cast<long long>(syncs),
                static_cast<long long>(exchangeCpuNs), static_cast<long long>((shellBeforeCpu + shellAfterCpu) / 2),
                static_cast<long long>(exchangeRunNs), static_cast<long long>(exchangeQueuedNs));
    return 0;
}

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], kRoundFlag) == 0)
        return runRound(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = roundsFrom(argc, argv, 5);
    std::printf("first exchange of %d menu rows and %d document rows (%d orders, %d receipts, %d lines), %d rounds, "
                "each a fresh process\n",
                kMenus, 4 * kOrders, kOrders, kOrders, 2 * kOrders, rounds);
    std::fflush(stdout);
    QList<double> exchange;
    QList<double> shell;
    double slowest = 0;
    int slowestRound = 0;
    for (int round = 0; round < rounds; ++round) {
        const QList<double> figures = childFigures(QString::fromLatin1(kRoundFlag), round + 1, 10);
        if (figures.isEmpty()) {
            std::fprintf(stderr, "round %d failed\n", round + 1);
            return 1;
        }
        exchange << figures.at(0) / 1e6;
        // The shell's runs on either side of the exchange.
        shell << (figures.at(1) + figures.at(2)) / 2e6;
        const double ratio = exchange.last() / shell.last();
        if (ratio > slowest) {
            slowest = ratio;
            slowestRound = round + 1;
        }
        std::printf("  round %d: exchange %.1f ms, shell %.1f ms (%.1f before, %.1f after), %.2fx; exchange: answer "
                    "in at %.1f ms, %.0f disk syncs taking %.1f ms, processor %.1f ms (its own thread %.1f ms on a "
                    "core, %.1f ms queued for one); shell: processor %.1f ms\n",
                    round + 1, exchange.last(), shell.last(), figures.at(1) / 1e6, figures.at(2) / 1e6, ratio,
                    figures.at(3) / 1e6, figures.at(5), figures.at(4) / 1e6, figures.at(6) / 1e6, figures.at(8) / 1e6,
                    figures.at(9) / 1e6, figures.at(7) / 1e6);
        std::fflush(stdout);
    }
    const double exchangeMs = medianOf(exchange);
    const double shellMs = medianOf(shell);
    std::printf("run() to firstSyncFinished:     median %9.1f ms\n", exchangeMs);
    std::printf("sqlite3 shell, one transaction: median %9.1f ms\n", shellMs);
    std::printf("ratio exchange/shell:           %9.2f\n", exchangeMs / shellMs);
    benchGoal(exchangeMs / shellMs <= 1.3, QStringLiteral("exchange within 1.30x of the shell"),
              benchFigure(exchangeMs / shellMs, "x"));
    benchGoal(slowest <= 1.3, QStringLiteral("slowest round: exchange within 1.30x of the shell in the same round"),
              QStringLiteral("%1 (round %2, %3 ms)")
                  .arg(benchFigure(slowest, "x"))
                  .arg(slowestRound)
                  .arg(exchange.value(slowestRound - 1), 0, 'f', 1));
    return benchVerdict();
}
