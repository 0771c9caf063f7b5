// A peer's change message of 20 000 lines (about 5 MB) stored by the broker road, and the
// cashier's comment on a line of its own order tapped 100 ms after the message's write took the
// lock (0.5 s after the message came where its write began later), so that it lands while the
// message holds the lock; one that finds the message already seen fails the run. The comment
// written as its flow writes it (the line and its queued change in one transaction, on a pool
// thread), timed from its tap to its commit, and the message from its arrival until it is
// stored. Against it, the peer: the same message stored with no tap. Goals, every round: the
// cashier's write within 100 ms of its tap, and the message within 2.9 s (the time a message
// of that size took when it held the write lock to the end).

#include "BenchSupport.h"
#include "core/PoolWork.h"
#include "db/SqlTransaction.h"
#include "db/ThreadStorage.h"
#include "env/AppEnv.h"
#include "records/ReceiptItem.h"
#include "services/db/DBService.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "support/LargePeerOrder.h"
#include "support/PointKeys.h"
#include "support/WriteLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr int kRounds = 3;
constexpr int kLines = 20000;
constexpr int kTapAfterMs = 500;
constexpr int kTapIntoWriteMs = 100;
constexpr double kTapGoalMs = 100;
constexpr double kMessageGoalMs = 2900;
const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");
const QString kOrder = QStringLiteral("0a000000-0000-4000-8000-000000000001");
const QString kReceipt = QStringLiteral("0b000000-0000-4000-8000-000000000001");
const QString kLine = QStringLiteral("0c000000-0000-4000-8000-000000000001");

bool exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(sql));
    return false;
}

// The dish every line sells, and the cashier's own order: an open shift, an order, its receipt and one line.
bool seed(const QSqlDatabase &db)
{
    return exec(db, QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, updated_at) VALUES "
                                   "(1, 'nomenclature-1', 'Суп', 'simple', 1700000000, 1700000000)"))
        && exec(db, QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, sort_position, "
                                   "nomenclature_id, legal_entity_id, taxation, created_at, updated_at) VALUES (10, 'menu-10', "
                                   "'Суп', 20000, 0, 1, 0, 10, 1, 1, 'osn', 1700000000, 1700000000)"))
        && exec(db, QStringLiteral("INSERT INTO shift (uuid, type, number, is_fiscal, created_at) VALUES ('%1', 'general', 1, 1, %2)")
                        .arg(kShift)
                        .arg(QDateTime::currentSecsSinceEpoch() - 3600))
        && exec(db, QStringLiteral("INSERT INTO `order` (uuid, number, shift_uuid, created_at, updated_at) VALUES ('%1', 41, '%2', "
                                   "1700000000, 1700000000)")
                        .arg(kOrder, kShift))
        && exec(db, QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, type, legal_entity_id, taxation, created_at, "
                                   "updated_at) VALUES ('%1', '%2', '%3', 'full', 1, 'osn', 1700000010, 1700000010)")
                        .arg(kReceipt, kOrder, kShift))
        && exec(db, QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, menu_price, price, total, quantity, "
                                   "discount_amount, discount_receipt, recipe_price, created_at, updated_at) VALUES ('%1', '%2', "
                                   "10, 20000, 20000, 20000, 1, 0, 0, 0, 1700000100, 1700000100)")
                        .arg(kLine, kReceipt));
}

struct Round
{
    double messageMs = -1;
    double tapMs = -1;
};

// One message heard; with `tap`, the cashier's comment 0.5 s after it came.
Round hear(AppEnv &env, LogicService &logic, MqttEntitiesUpdater &updater, const QString &file, int round, bool tap)
{
    const ProvenMessage message = PointKeys::proven(QStringLiteral("bbbb"), LargePeerOrder::message(kLines, kShift, round));
    Round figures;
    QElapsedTimer arrived;
    arrived.start();
    const QFuture<void> heard = updater.update(message);
    std::atomic<qint64> tapNs = -1;
    std::atomic<int> seenLines = -1;
    QFuture<void> comment;
    if (tap) {
        qint64 writing = -1;
        waitFor(
            [&] {
                if (writing < 0 && TestSupport::writeLockTaken(file))
                    writing = arrived.elapsed();
                return heard.isFinished() || arrived.elapsed() >= kTapAfterMs
                    || (writing >= 0 && arrived.elapsed() >= writing + kTapIntoWriteMs);
            },
            60000);
        QElapsedTimer tapped;
        tapped.start();
        comment = PoolWork::run(QThreadPool::globalInstance(), [&env, &logic, round, tapped, &tapNs, &seenLines] {
            // As the comment's flow: the line read, then written with its queued change.
            ReceiptItem line = logic.receiptItem(kLine).item().result();
            line.set_comment(QStringLiteral("без соли %1").arg(round));
            line.set_updated_at(QDateTime::currentSecsSinceEpoch());
            SqlTransaction together;
            env.receiptItemModel.insert(QList<ReceiptItem>{line}).waitForFinished();
            env.syncModel.insertV2(QList<ReceiptItem>{line}).waitForFinished();
            together.commit();
            tapNs = tapped.nsecsElapsed();
            QSqlQuery seen(ThreadStorage::instance()->database());
            seen.exec(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE receipt_uuid = '%1'").arg(LargePeerOrder::receiptUuid(round)));
            seenLines = seen.next() ? seen.value(0).toInt() : -1;
        });
    }
    if (!waitFor([&] { return heard.isFinished() && (!tap || comment.isFinished()); }, 120000))
        return figures;
    figures.messageMs = double(arrived.nsecsElapsed()) / 1e6;
    try {
        if (tap)
            comment.waitForFinished();
    } catch (...) {
        std::fprintf(stderr, "round %d: the cashier's write failed\n", round);
        return figures;
    }
    if (tap && seenLines != 0) {
        std::fprintf(stderr, "round %d: the cashier's write came after the message was stored\n", round);
        return figures;
    }
    if (tap)
        figures.tapMs = double(tapNs.load()) / 1e6;
    return figures;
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
    if (!database.connection().isOpen() || !seed(database.connection())) {
        std::fprintf(stderr, "cannot seed the point database\n");
        return 1;
    }
    AppEnv env;
    env.terminalUuid.set(QStringLiteral("tr-aaaa"));
    env.modelsLoading = false;
    LogicService logic{&env};
    MathCoreService math{&env};
    MqttEntitiesUpdater updater(&env, &logic);
    updater.setMathCore(&math);

    QList<double> tapMs;
    QList<double> withTapMs;
    QList<double> aloneMs;
    for (int round = 0; round < rounds; ++round) {
        // The sides take turns at going first.
        for (int side = 0; side < 2; ++side) {
            const bool tap = (round + side) % 2 == 0;
            const Round figures = hear(env, logic, updater, database.connection().databaseName(), 2 * round + side, tap);
            if (figures.messageMs < 0 || (tap && figures.tapMs < 0)) {
                std::fprintf(stderr, "round %d: the message or the cashier's write was not stored\n", round);
                return 1;
            }
            if (tap) {
                tapMs << figures.tapMs;
                withTapMs << figures.messageMs;
                std::printf("round %d: the cashier's write %8.2f ms after its tap, the message %8.1f ms\n", round,
                            figures.tapMs, figures.messageMs);
            } else {
                aloneMs << figures.messageMs;
                std::printf("round %d: the message alone                             %8.1f ms\n", round, figures.messageMs);
            }
        }
    }

    const double tapWorst = *std::max_element(tapMs.cbegin(), tapMs.cend());
    const double messageWorst = *std::max_element(withTapMs.cbegin(), withTapMs.cend());
    const double withMedian = medianOf(withTapMs);
    const double aloneMedian = medianOf(aloneMs);
    std::printf("a message of %d lines, the cashier's write tapped %d ms into its write, %d rounds\n", kLines, kTapIntoWriteMs,
                rounds);
    std::printf("the message with the tap:  median %8.1f ms, worst %8.1f ms\n", withMedian, messageWorst);
    std::printf("the peer, the message alone: median %8.1f ms\n", aloneMedian);
    std::printf("ratio of the medians:      %8.3fx\n", aloneMedian > 0 ? withMedian / aloneMedian : 0.0);
    benchGoal(tapWorst < kTapGoalMs, QStringLiteral("the cashier's write during a message of 20 000 lines within 100 ms of its tap, every round"),
              QStringLiteral("worst %1 (median %2)").arg(benchFigure(tapWorst, "ms", 2), benchFigure(medianOf(tapMs), "ms", 2)));
    benchGoal(messageWorst < kMessageGoalMs, QStringLiteral("the message of 20 000 lines with the tap stored within 2.9 s, every round"),
              QStringLiteral("worst %1 (alone: median %2, %3x)")
                  .arg(benchFigure(messageWorst, "ms", 1), benchFigure(aloneMedian, "ms", 1),
                       QString::number(aloneMedian > 0 ? withMedian / aloneMedian : 0.0, 'f', 2)));
    return benchVerdict();
}
