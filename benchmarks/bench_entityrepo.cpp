// Upserts 100,000 orders through the entity repository, called from the GUI
// thread as the stores call it, and, side by side, has a plain writer store
// the same rows: one prepared INSERT through the SQLite C API, run once per
// row inside one transaction, on a fresh file with the same table. Both
// start from the records, so both turn them into values. Goal: the
// repository within 1.5x of the plain writer, and the calling thread never
// held for the rows.

#include "BenchSupport.h"
#include "repositories/EntityRepo.h"
#include "services/db/DBService.h"
#include "support/OrderFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QException>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kRows = 100000;

// The migrated `order` table and its indexes, built anew in another file.
bool copyOrderTable(const QSqlDatabase &from, const QSqlDatabase &to)
{
    QSqlQuery schema(from);
    if (!schema.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = 'order' AND sql IS NOT NULL "
                                    "ORDER BY type = 'index', rowid")))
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
    sqlite3 *db = nullptr;
    if (sqlite3_open(qPrintable(file), &db) != SQLITE_OK) {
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
    const QByteArray sql = QStringLiteral("INSERT INTO `order` (%1) VALUES (%2)")
                               .arg(columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")))
                               .toUtf8();

    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *insert = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert, nullptr) == SQLITE_OK;
    for (qsizetype n = 0; ok && n < orders.size(); ++n) {
        const QVariantList row = orders.at(n).toRow();
        for (int i = 0; ok && i < kept.size(); ++i)
            ok = bind(insert, i + 1, row.at(kept.at(i))) == SQLITE_OK;
        ok = ok && sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const qint64 elapsed = timer.elapsed();
    if (!ok)
        std::fprintf(stderr, "plain writer: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok ? elapsed : -1;
}

} // namespace

int main(int argc, char **argv)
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

    // The repository, called from the GUI thread as the stores are.
    QElapsedTimer timer;
    timer.start();
    const VoidFuture future = EntityRepo::insertV2(orders);
    const qint64 callMs = timer.elapsed();
    const bool stored = waitInLoop(future);
    const qint64 repoMs = timer.elapsed();
    if (!stored || countRows(db) != kRows) {
        std::fprintf(stderr, "the repository did not store %d rows\n", kRows);
        return 1;
    }

    // The plain writer on a fresh file of the same shape.
    const QString plainDb = home.home.filePath(QStringLiteral("plain.db"));
    {
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        plain.setDatabaseName(plainDb);
        if (!plain.open() || !copyOrderTable(db, plain))
            return 1;
        plain.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    const qint64 plainMs = plainWriterMs(plainDb, orders);
    if (plainMs < 0)
        return 1;

    std::printf("rows: %d\n", kRows);
    std::printf("EntityRepo::insertV2 (list): %lld ms, of which %lld ms on the calling thread\n",
                static_cast<long long>(repoMs), static_cast<long long>(callMs));
    std::printf("plain writer (one prepared INSERT, SQLite C API, one transaction): %lld ms\n",
                static_cast<long long>(plainMs));
    const double ratio = plainMs > 0 ? double(repoMs) / double(plainMs) : 0.0;
    std::printf("ratio repository/plain writer: %.2f\n", ratio);
    benchGoal(ratio <= 1.5, QStringLiteral("repository within 1.5x of the plain writer"), benchFigure(ratio, "x"));
    return benchVerdict();
}
