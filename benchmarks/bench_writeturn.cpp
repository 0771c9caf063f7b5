// A worker that finds the point database's write lock taken, timed from the moment the holder lets
// it go until the worker has it: through the terminal's own connections (their wait looks again
// every half millisecond) against a plain connection waiting with SQLite's own busy timeout,
// whose looks come up to 100 ms apart (a write held 130 ms kept the next one waiting until 178 ms).
// Each round the holder keeps the lock 130 ms, the sides taking turns. Goal: every round's worker
// has the lock within 20 ms of its release.

#include "BenchSupport.h"
#include "db/ThreadStorage.h"
#include "services/db/DBService.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <algorithm>

namespace {

constexpr int kRounds = 15;
constexpr int kHeldMs = 130;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Nanoseconds from the holder's commit to the waiter's lock; -1 when the waiter never had it. The
// holder is the terminal's connection; the waiter too, or a plain one of its own on the file when
// plainFile is given.
qint64 oneRound(const QString &plainFile)
{
    QSemaphore held;
    std::atomic<qint64> letGoAt = 0;
    std::atomic<qint64> takenAt = -1;
    QThread *holder = QThread::create([&] {
        QSqlQuery query(ThreadStorage::instance()->database());
        query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        held.release();
        // The write itself takes that long.
        QThread::msleep(kHeldMs);
        query.exec(QStringLiteral("COMMIT"));
        letGoAt = nowNs();
    });
    QThread *waiter = QThread::create([&] {
        held.acquire();
        const QString name = QStringLiteral("plain");
        {
            QSqlDatabase db;
            if (plainFile.isEmpty()) {
                db = ThreadStorage::instance()->database();
            } else {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(plainFile);
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
                db.open();
            }
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
                takenAt = nowNs();
            query.exec(QStringLiteral("COMMIT"));
        }
        if (!plainFile.isEmpty())
            QSqlDatabase::removeDatabase(name);
    });
    holder->start();
    waiter->start();
    const bool ended = holder->wait(60000) && waiter->wait(60000);
    delete holder;
    delete waiter;
    if (!ended || takenAt < 0)
        return -1;
    return takenAt - letGoAt;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    const int rounds = roundsFrom(argc, argv, kRounds);

    DBService database;
    database.run();
    const QString file = database.connection().databaseName();
    if (!database.connection().isOpen()) {
        std::fprintf(stderr, "cannot open the point database\n");
        return 1;
    }

    QList<qint64> ownNs;
    QList<qint64> plainNs;
    for (int round = 0; round < rounds; ++round) {
        // The sides take turns at going first.
        for (int side = 0; side < 2; ++side) {
            const bool ownSide = (round + side) % 2 == 0;
            const qint64 ns = oneRound(ownSide ? QString() : file);
            if (ns < 0) {
                std::fprintf(stderr, "a waiting writer never had the lock\n");
                return 1;
            }
            (ownSide ? ownNs : plainNs) << ns;
        }
    }

    const double ownMedianMs = double(medianNs(ownNs)) / 1e6;
    const double ownWorstMs = double(*std::max_element(ownNs.cbegin(), ownNs.cend())) / 1e6;
    const double plainMedianMs = double(medianNs(plainNs)) / 1e6;
    const double plainWorstMs = double(*std::max_element(plainNs.cbegin(), plainNs.cend())) / 1e6;
    std::printf("the write lock held %d ms, taken after its release, %d rounds a side\n", kHeldMs, rounds);
    std::printf("the terminal's connection:     median %8.3f ms, worst %8.3f ms\n", ownMedianMs, ownWorstMs);
    std::printf("SQLite's own busy timeout:     median %8.3f ms, worst %8.3f ms\n", plainMedianMs, plainWorstMs);
    std::printf("ratio of the medians:          %8.3fx\n", plainMedianMs > 0 ? ownMedianMs / plainMedianMs : 0.0);
    benchGoal(ownWorstMs < 20, QStringLiteral("a waiting writer has the lock within 20 ms of its release, every round"),
              QStringLiteral("worst %1 (SQLite's own wait: median %2)")
                  .arg(benchFigure(ownWorstMs, "ms", 3), benchFigure(plainMedianMs, "ms", 3)));
    return benchVerdict();
}
