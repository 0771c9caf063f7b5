// Upserts 100,000 orders through the entity repository, called from the GUI
// thread as the stores call it, and, side by side, has a plain writer store
// the same rows the fastest plain way: through the SQLite C API on a
// connection of the repository's settings (a write-ahead log synced in full),
// one prepared INSERT of 16 rows run over the list inside one transaction, on
// a fresh file with the same table. (One row a statement took 1.4-1.6 s where
// 16 took 1.0-1.2 s; 50 and 100 no less.) Both start from the records, so
// both turn them into values. Goal: the
// repository within 1.5x of the plain writer, and the calling thread never
// held for the rows.
// Each side's run ends in one commit synced to the disk, which a neighbour's
// writes can hold up for a while: each round is a fresh process with a new
// home and point database, the two sides taking turns at going first, and the
// figure is the ratio of the two sides' medians (5 rounds; a count as the
// argument).

#include "BenchSupport.h"
#include "db/WalCheckpoints.h"
#include "repositories/EntityRepo.h"
#include "services/db/DBService.h"
#include "support/OrderFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QException>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kDefaultRounds = 5;
constexpr int kRowsPerInsert = 16;
// A round's child is run as `--round 1` when the plain writer goes first, `--round 0` when the repository does.
const char *const kRoundFlag = "--round";

// The migrated `order` table with its indexes and triggers (and the table of printed numbers its
// triggers read), built anew in another file: both sides write the same shape.
bool copyOrderTable(const QSqlDatabase &from, const QSqlDatabase &to)
{
    QSqlQuery schema(from);
    if (!schema.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name IN ('order', 'order_number_fact') "
                                    "AND sql IS NOT NULL ORDER BY type = 'trigger', type = 'index', rowid")))
        return false;
    bool any = false;
    while (schema.next()) {
        QSqlQuery create(to);
        if (!create.exec(schema.value(0).toString()))
            return false;
        any = true;
    }
    return any;
}

qlonglong countRows(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT count(*) FROM `order`")) && query.next() ? query.value(0).toLongLong() : -1;
}

int bind(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(value.constData());
        return sqlite3_bind_text16(statement, position, text->constData(), int(text->size() * sizeof(QChar)),
                                   SQLITE_STATIC);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// The plain writer's time in milliseconds, from the records to the commit; -1 on failure.
qint64 plainWriterMs(const QString &file, const QList<Order> &orders)
{
    // One connection on one thread, opened as the Qt driver opens it: no locking in every call.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(qPrintable(file), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    // The repository's connection: a write-ahead log synced in full, journals of savepoints in
    // memory, and a commit that leaves the checkpoint to later (there a thread of its own does it).
    if (sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA temp_store = MEMORY", nullptr,
                     nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_wal_autocheckpoint(db, 0) != SQLITE_OK) {
        std::fprintf(stderr, "plain writer: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    // A base time listed among the properties is one column, its first value.
    QStringList columns;
    QList<int> kept;
    const QStringList all = orders.first().columns();
    for (int i = 0; i < all.size(); ++i) {
        if (!columns.contains(all.at(i))) {
            columns << all.at(i);
            kept << i;
        }
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString group = QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
    const auto insertOf = [&](qsizetype rows) {
        return QStringLiteral("INSERT INTO `order` (%1) VALUES %2")
            .arg(columns.join(QLatin1String(", ")), QStringList(rows, group).join(QLatin1String(", ")))
            .toUtf8();
    };
    const QByteArray full = insertOf(kRowsPerInsert);
    const qsizetype rest = orders.size() % kRowsPerInsert;
    const QByteArray last = insertOf(rest);

    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *restInsert = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, full.constData(), int(full.size()), &insert, nullptr) == SQLITE_OK
        && (rest == 0 || sqlite3_prepare_v2(db, last.constData(), int(last.size()), &restInsert, nullptr) == SQLITE_OK);
    // One list of values reused for every statement's rows.
    QVariantList values;
    values.reserve(kRowsPerInsert * all.size());
    for (qsizetype first = 0; ok && first < orders.size(); first += kRowsPerInsert) {
        const qsizetype rows = std::min<qsizetype>(kRowsPerInsert, orders.size() - first);
        sqlite3_stmt *statement = rows == kRowsPerInsert ? insert : restInsert;
        values.clear();
        for (qsizetype n = first; n < first + rows; ++n)
            orders.at(n).appendRow(values);
        int position = 0;
        for (qsizetype row = 0; ok && row < rows; ++row) {
            for (int i = 0; ok && i < kept.size(); ++i)
                ok = bind(statement, ++position, values.at(row * all.size() + kept.at(i))) == SQLITE_OK;
        }
        ok = ok && sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(restInsert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const qint64 elapsed = timer.elapsed();
    if (!ok)
        std::fprintf(stderr, "plain writer: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok ? elapsed : -1;
}

} // namespace

// One round: both sides in this fresh process; prints the repository's time, its time on the
// calling thread and the plain writer's, in milliseconds.
int runRound(int argc, char **argv, bool plainFirst)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    // The point database as the terminal builds it, every migration applied.
    DBService service;
    try {
        service.run();
    } catch (const QException &) {
        std::fprintf(stderr, "cannot create the point database\n");
        return 1;
    }
    QSqlDatabase db = service.connection();

    QList<Order> orders;
    orders.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        orders.append(OrderFixtures::makeOrder(i));

    // The plain writer's file of the same shape, made before either side is timed.
    const QString plainDb = home.home.filePath(QStringLiteral("plain.db"));
    {
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        plain.setDatabaseName(plainDb);
        if (!plain.open() || !copyOrderTable(db, plain))
            return 1;
        plain.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));

    qint64 callMs = 0;
    qint64 repoMs = 0;
    // The repository, called from the GUI thread as the stores are.
    const auto repository = [&] {
        QElapsedTimer timer;
        timer.start();
        const VoidFuture future = EntityRepo::insertV2(orders);
        callMs = timer.elapsed();
        const bool stored = waitInLoop(future);
        repoMs = timer.elapsed();
        return stored && countRows(db) == kRows;
    };
    qint64 plainMs = -1;
    if (plainFirst)
        plainMs = plainWriterMs(plainDb, orders);
    if (!repository()) {
        std::fprintf(stderr, "the repository did not store %d rows\n", kRows);
        return 1;
    }
    if (!plainFirst) {
        // The repository's commit asked for its checkpoint, which writes the log's pages into the
        // file and syncs it: it runs before the plain writer or after it, never beside it.
        const WalCheckpoints::Held checkpointAside;
        plainMs = plainWriterMs(plainDb, orders);
    }
    if (plainMs < 0)
        return 1;
    std::printf("%lld %lld %lld\n", static_cast<long long>(repoMs), static_cast<long long>(callMs),
                static_cast<long long>(plainMs));
    return 0;
}

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], kRoundFlag) == 0)
        return runRound(argc, argv, qstrcmp(argv[2], "1") == 0);

    QCoreApplication app(argc, argv);
    const int rounds = roundsFrom(argc, argv, kDefaultRounds);
    QList<double> repo;
    QList<double> plain;
    double mostOnCaller = 0;
    std::printf("rows: %d, %d rounds, each a fresh process\n", kRows, rounds);
    for (int round = 0; round < rounds; ++round) {
        const bool plainFirst = round % 2 == 1;
        const QList<double> figures = childFigures(QString::fromLatin1(kRoundFlag), plainFirst ? 1 : 0, 3);
        if (figures.isEmpty()) {
            std::fprintf(stderr, "round %d failed\n", round + 1);
            return 1;
        }
        repo << figures.at(0);
        mostOnCaller = std::max(mostOnCaller, figures.at(1));
        plain << figures.at(2);
        std::printf("  round %d (%s first): repository %.0f ms, plain writer %.0f ms\n", round + 1,
                    plainFirst ? "plain writer" : "repository", repo.last(), plain.last());
    }
    const double repoMs = medianOf(repo);
    const double plainMs = medianOf(plain);
    std::printf("EntityRepo::insertV2 (list): median %.0f ms, at most %.0f ms on the calling thread\n", repoMs,
                mostOnCaller);
    std::printf("plain writer (one prepared INSERT of %d rows, SQLite C API, one transaction): median %.0f ms\n", kRowsPerInsert, plainMs);
    const double ratio = plainMs > 0 ? repoMs / plainMs : 0.0;
    std::printf("ratio repository/plain writer: %.2f\n", ratio);
    benchGoal(ratio <= 1.5, QStringLiteral("repository within 1.5x of the plain writer"), benchFigure(ratio, "x"));
    return benchVerdict();
}
