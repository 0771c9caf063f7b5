// Upserts 100,000 orders through the entity repository and, side by side, has
// the sqlite3 shell insert the same rows in one transaction; prints both times.

#include "repositories/EntityRepo.h"
#include "services/db/DBService.h"
#include "support/OrderFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QException>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kRows = 100000;

QString literal(const QVariant &value)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    return value.toString();
}

bool writeShellScript(const QString &path, const QList<Order> &orders)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "BEGIN;\n";
    const QString head = QStringLiteral("INSERT INTO `order` (%1) VALUES (").arg(orders.first().columns().join(", "));
    for (const Order &order : orders) {
        QStringList values;
        for (const QVariant &value : order.toRow())
            values << literal(value);
        out << head << values.join(QLatin1String(", ")) << ");\n";
    }
    out << "COMMIT;\n";
    return true;
}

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The point database as the terminal builds it, every migration applied,
    // in a home of its own.
    qputenv("HOME", QFile::encodeName(dir.path()));
    QStandardPaths::setTestModeEnabled(true);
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
    VoidFuture future = EntityRepo::insertV2(orders);
    const qint64 callMs = timer.elapsed();
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    const qint64 repoMs = timer.elapsed();
    bool failed = false;
    try {
        future.waitForFinished();
    } catch (const QException &) {
        failed = true;
    }
    if (failed || countRows(db) != kRows) {
        std::fprintf(stderr, "the repository did not store %d rows\n", kRows);
        return 1;
    }

    // The sqlite3 shell on a fresh file of the same shape.
    const QString shellDb = dir.filePath(QStringLiteral("shell.db"));
    const QString script = dir.filePath(QStringLiteral("orders.sql"));
    {
        QSqlDatabase shell = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shell"));
        shell.setDatabaseName(shellDb);
        if (!shell.open() || !copyOrderTable(db, shell))
            return 1;
        shell.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("shell"));
    if (!writeShellScript(script, orders))
        return 1;
    QProcess sqlite;
    sqlite.setStandardInputFile(script);
    timer.restart();
    sqlite.start(QStringLiteral("sqlite3"), {shellDb});
    if (!sqlite.waitForFinished(600000) || sqlite.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", sqlite.readAllStandardError().constData());
        return 1;
    }
    const qint64 shellMs = timer.elapsed();

    std::printf("rows: %d\n", kRows);
    std::printf("EntityRepo::insertV2 (list): %lld ms, of which %lld ms on the calling thread\n",
                static_cast<long long>(repoMs), static_cast<long long>(callMs));
    std::printf("sqlite3 shell, one transaction: %lld ms\n", static_cast<long long>(shellMs));
    std::printf("ratio repository/shell: %.2f\n", shellMs > 0 ? double(repoMs) / double(shellMs) : 0.0);
    return 0;
}
