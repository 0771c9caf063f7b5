// The service menu's SQL console on a migrated point database: a write whose condition calls a
// built-in whose work grows with the product of its arguments' sizes (LIKE, GLOB, instr, replace,
// trim over a megabyte of the row), which no deadline stops within its one step, timed from the
// statement typed until its refusal is shown, against the same write with a plain condition.
// Beside them, one json_patch of two objects of 20,000 keys, refused the same way, and what the
// terminal's own insert waits once the console's refused write holds the write lock. Goal: every refused
// write ends within the console's bound for writes (4 s, the terminal's own writes waiting 5 s).

#include "BenchSupport.h"
#include "env/AppEnv.h"
#include "services/db/DBService.h"
#include "services/device/DeviceService.h"
#include "services/logs/LogWriter.h"
#include "services/useraccess/UserAccessService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 3;

struct Case
{
    const char *name;
    QString condition;
    QString error;
};

// The conditions the console refuses inside a write, of the row, so that each runs once the write has begun.
QList<Case> costlyCases()
{
    const QString megabyte = QStringLiteral("(printf('%.*c', 1000000, 'a') || name)");
    const QString refused = QStringLiteral("слишком велики для консоли");
    return {
        {"one LIKE of two long texts",
         QStringLiteral("%1 LIKE '%' || printf('%.*c', 20000, 'a') || 'b'").arg(megabyte), QStringLiteral("like() ") + refused},
        {"a pattern past its bound", QStringLiteral("name LIKE printf('%.*c', 5000, 'a')"),
         QStringLiteral("LIKE or GLOB pattern too complex")},
        {"LIKEs within the pattern's bound, one after another",
         QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5) "
                        "SELECT count(*) FROM c WHERE %1 LIKE '%' || printf('%.*c', 990, 'a') || x) > 0")
             .arg(megabyte),
         QStringLiteral("like() ") + refused},
        {"GLOB", QStringLiteral("%1 GLOB '*' || printf('%.*c', 990, 'a') || 'b'").arg(megabyte),
         QStringLiteral("glob() ") + refused},
        {"instr", QStringLiteral("instr(%1, printf('%.*c', 500000, 'a') || 'b') > 0").arg(megabyte),
         QStringLiteral("instr() ") + refused},
        {"replace", QStringLiteral("replace(%1, printf('%.*c', 500000, 'a') || 'b', 'c') = ''").arg(megabyte),
         QStringLiteral("replace() ") + refused},
        {"trim with many characters",
         QStringLiteral("trim(%1, (WITH RECURSIVE c(x) AS (SELECT 19968 UNION ALL SELECT x + 1 FROM c "
                        "WHERE x < 59968) SELECT group_concat(char(x), '') FROM c) || 'a') = ''")
             .arg(megabyte),
         QStringLiteral("trim() ") + refused},
    };
}

QString jsonPatchValue()
{
    const auto object = [](const QString &prefix) {
        return QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) "
                              "SELECT '{' || group_concat('\"%1' || x || '\":1', ',') || '}' FROM c "
                              "WHERE name IS NOT NULL)")
            .arg(prefix);
    };
    return QStringLiteral("length(json_patch(%1, %2))").arg(object(QStringLiteral("k")), object(QStringLiteral("m")));
}

struct Console
{
    DBService database;
    LogWriter logs;
    AppEnv env;
    std::unique_ptr<UserAccessService> access;
    DeviceService service;

    bool start()
    {
        database.run();
        logs.start();
        access = std::make_unique<UserAccessService>(&env);
        // The console answers only behind the service menu's accepted code.
        access->setServiceMenuOpen(true);
        service.setUserAccess(access.get());
        return database.connection().isOpen() && exec(QStringLiteral("DELETE FROM printer"))
            && exec(QStringLiteral("INSERT INTO printer (uuid, type, name) VALUES ('p1', 'pos', 'Бар')"));
    }

    bool exec(const QString &sql)
    {
        QSqlQuery query(database.connection());
        return query.exec(sql);
    }

    // Milliseconds from the statement typed to its outcome shown; -1 when it did not end as expected.
    double typed(const QString &sql, const QString &error)
    {
        QElapsedTimer clock;
        clock.start();
        const QFuture<void> future = service.executeSqlQuery(sql);
        if (!waitFor([&] { return future.isFinished(); }, 120000))
            return -1;
        QCoreApplication::processEvents();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const bool asExpected = error.isEmpty() ? service.isSqlQuerySuccess()
                                                : !service.isSqlQuerySuccess() && service.sqlQueryError().contains(error);
        if (!asExpected) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(120)), qPrintable(service.sqlQueryError()));
            return -1;
        }
        return ms;
    }

    // Milliseconds the terminal's own insert waits once the console's write holds the lock; -1 on failure.
    double insertBeside(const QString &sql, const QString &error)
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        probe.setDatabaseName(database.connection().databaseName());
        probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        double waited = -1;
        const QFuture<void> future = service.executeSqlQuery(sql);
        if (probe.open()) {
            const auto held = [&probe] {
                QSqlQuery look(probe);
                if (!look.exec(QStringLiteral("BEGIN IMMEDIATE")))
                    return true;
                look.exec(QStringLiteral("ROLLBACK"));
                return false;
            };
            const bool seen = waitFor([&] { return future.isFinished() || held(); }, 120000);
            probe.close();
            QElapsedTimer clock;
            clock.start();
            if (seen && exec(QStringLiteral("INSERT INTO printer (uuid, type, name) VALUES ('during', 'pos', 'Кухня')")))
                waited = double(clock.nsecsElapsed()) / 1e6;
        }
        probe = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        if (!waitFor([&] { return future.isFinished(); }, 120000))
            return -1;
        QCoreApplication::processEvents();
        if (service.isSqlQuerySuccess() || !service.sqlQueryError().contains(error))
            return -1;
        exec(QStringLiteral("DELETE FROM printer WHERE uuid = 'during'"));
        return waited;
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
    const int rounds = roundsFrom(argc, argv, kRounds);

    Console console;
    if (!console.start()) {
        std::fprintf(stderr, "cannot open the point database\n");
        return 1;
    }
    const DeviceService::ConsoleBounds bounds;
    const QString update = QStringLiteral("UPDATE printer SET name = 'Из консоли' WHERE %1");

    QList<Case> cases = costlyCases();
    QList<QList<double>> times(cases.size());
    QList<double> plain;
    QList<double> insertWaits;
    QList<double> patched;
    for (int round = 0; round < rounds; ++round) {
        // The plain write changes the row; each round starts from it again.
        const double peer = console.typed(update.arg(QStringLiteral("name = 'Бар'")), QString());
        if (peer < 0 || !console.exec(QStringLiteral("UPDATE printer SET name = 'Бар'")))
            return 1;
        plain << peer;
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const double ms = console.typed(update.arg(cases.at(i).condition), cases.at(i).error);
            if (ms < 0)
                return 1;
            times[i] << ms;
        }
        const double waited = console.insertBeside(update.arg(cases.at(0).condition), cases.at(0).error);
        const double stopped = console.typed(QStringLiteral("UPDATE printer SET data = %1").arg(jsonPatchValue()),
                                             QStringLiteral("json_patch() слишком велики для консоли"));
        if (waited < 0 || stopped < 0)
            return 1;
        insertWaits << waited;
        patched << stopped;
    }

    const auto worstOf = [](const QList<double> &values) { return *std::max_element(values.cbegin(), values.cend()); };
    std::printf("the console's writes, %d rounds, the bound for writes %d ms\n", rounds, bounds.writeMs);
    const double plainMs = medianOf(plain);
    std::printf("%-55s median %9.2f ms\n", "peer: the same write with a plain condition", plainMs);
    double worst = 0;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const double caseWorst = worstOf(times.at(i));
        worst = std::max(worst, caseWorst);
        std::printf("%-55s median %9.2f ms, worst %9.2f ms, %8.1fx the peer\n", cases.at(i).name, medianOf(times.at(i)),
                    caseWorst, plainMs > 0 ? medianOf(times.at(i)) / plainMs : 0.0);
    }
    std::printf("%-55s median %9.2f ms, worst %9.2f ms\n", "one json_patch of two objects of 20,000 keys", medianOf(patched),
                worstOf(patched));
    std::printf("%-55s median %9.2f ms, worst %9.2f ms\n", "the terminal's insert beside a refused write",
                medianOf(insertWaits), worstOf(insertWaits));
    benchGoal(worst < bounds.writeMs, QStringLiteral("a costly call in a write refused within %1 ms").arg(bounds.writeMs),
              QStringLiteral("worst %1 (the plain write %2)").arg(benchFigure(worst, "ms"), benchFigure(plainMs, "ms")));
    return benchVerdict();
}
