// A terminal of the point on a real mosquitto on 127.0.0.1 (the one the tests start), knowing the
// hall terminal's key from the back office, while the wire brings what proves nothing:
// - 20,000 forged one-row messages (unsigned, or signed by a key the back office never carried), then
//   the hall's real one: from the real one sent, the forgeries already out, until its order is
//   stored; against the same real message alone. Goal: heard within 5 s behind the forgeries.
// - a message of 64 MB, refused before it is parsed: the GUI thread's longest pause (a 10 ms timer's
//   longest gap) from it sent until the hall's next order is stored; against the same for the hall's
//   order alone. Goal: no pause of 500 ms or more.

#include "BenchBroker.h"
#include "BenchSupport.h"
#include "env/AppEnv.h"
#include "services/db/DBService.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MessageProof.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 3;
constexpr int kForgeries = 20000;
const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");

struct Point
{
    DBService database;
    AppEnv env;
    LogicService logic{&env};
    std::unique_ptr<MqttSyncDBService> exchange;
    SyncDbBackOffice office;
    PointKeys::Peer hall{QStringLiteral("bbbb")};
    MqttClient wire;
    int hallNumber = 70;

    bool start(const TestSupport::MosquittoBroker &broker)
    {
        database.run();
        env.modelsLoading = false;
        exchange = std::make_unique<MqttSyncDBService>(&env, &logic);
        PointBroker::join(env, exchange.get(), broker);
        return PointKeys::meet(env, exchange.get(), office, hall)
            && waitFor([&] { return exchange->isConnected(); }, 30000) && PointBroker::connectPeer(wire, broker);
    }

    bool stored(const QString &uuid)
    {
        QSqlQuery query(database.connection());
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ?"));
        query.addBindValue(uuid);
        return query.exec() && query.next() && query.value(0).toInt() == 1;
    }

    // The hall's next real order.
    QJsonObject hallOrder()
    {
        ++hallNumber;
        return {{"uuid", QStringLiteral("0a110000-0000-4000-8000-%1").arg(hallNumber, 12, 10, QLatin1Char('0'))},
                {"number", hallNumber},
                {"shift_uuid", kShift},
                {"created_at", 1700000050},
                {"updated_at", 1700000050}};
    }

    // Nanoseconds from the hall's order sent until it is stored; -1 when it is not within 60 s.
    qint64 hallSays(const QJsonObject &order)
    {
        const QString uuid = order.value("uuid").toString();
        QElapsedTimer clock;
        clock.start();
        if (!wire.publish(PointBroker::kPointTopic, hall.says({{"order", QJsonArray{order}}}), 1)
            || !waitFor([&] { return stored(uuid); }, 60000))
            return -1;
        return clock.nsecsElapsed();
    }

    // The forgeries as fast as the broker takes them; false when one could not be sent.
    bool flood(int round)
    {
        PointKeys::Peer stranger(QStringLiteral("ffff"));
        for (int i = 0; i < kForgeries; ++i) {
            const QJsonObject row{{"uuid", QStringLiteral("forged-%1-%2").arg(round).arg(i)}, {"number", 100 + i},
                                  {"shift_uuid", kShift}, {"created_at", 1700000060}, {"updated_at", 1700000060}};
            const QJsonObject said{{"from", i % 2 ? "tr-bbbb" : "tr-ffff"}, {"content", QJsonObject{{"order", QJsonArray{row}}}}};
            const QByteArray payload = i % 4 == 1 ? stranger.seal(said) : QJsonDocument(said).toJson(QJsonDocument::Compact);
            if (!wire.publish(PointBroker::kPointTopic, payload, 0))
                return false;
        }
        return true;
    }
};

// The GUI thread's longest gap between a 10 ms timer's ticks while work() runs; -1 when it fails.
template <typename Work>
qint64 longestPauseMs(Work work)
{
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
    beat.start();
    ticks.start();
    const bool done = work();
    ticks.stop();
    longest = std::max(longest, beat.elapsed());
    return done ? longest : -1;
}

QByteArray giantMessage(PointKeys::Peer &hall)
{
    QByteArray giant = QByteArrayLiteral(R"({"from":"tr-bbbb","content":{"order":[)");
    const QByteArray row = QByteArrayLiteral(R"({"uuid":"x","number":1},)");
    giant.reserve(64 * 1024 * 1024 + 64);
    while (giant.size() < 64 * 1024 * 1024)
        giant += row;
    giant.chop(1);
    giant += "]}}";
    return hall.seal(QJsonDocument::fromJson(giant).object());
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    // Every forgery is logged as unproven (a dozen at most are written); the lines are not the figure.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false\ndefault.warning=false"));
    const int rounds = roundsFrom(argc, argv, kRounds);

    TestSupport::MosquittoBroker broker;
    if (!startBenchBroker(broker))
        return 1;
    Point point;
    if (!point.start(broker)) {
        std::fprintf(stderr, "the terminal did not join the point\n");
        return 1;
    }
    // The road stands: the hall's real order is heard, said again until the terminal's subscription stands.
    const QJsonObject first = point.hallOrder();
    if (!PointBroker::publishUntil(point.wire, point.hall.says({{"order", QJsonArray{first}}}),
                                   [&] { return point.stored(first.value("uuid").toString()); })) {
        std::fprintf(stderr, "the hall's first order was not heard\n");
        return 1;
    }
    const QByteArray giant = giantMessage(point.hall);

    QList<qint64> alone;
    QList<qint64> behind;
    QList<qint64> quietPauses;
    QList<qint64> giantPauses;
    for (int round = 0; round < rounds; ++round) {
        // The real message alone, then behind the flood: sent once the forgeries are out.
        const qint64 aloneNs = point.hallSays(point.hallOrder());
        if (aloneNs < 0 || !point.flood(round)) {
            std::fprintf(stderr, "round %d: the flood could not be sent\n", round);
            return 1;
        }
        const qint64 behindNs = point.hallSays(point.hallOrder());
        if (behindNs < 0) {
            std::fprintf(stderr, "round %d: the real message was not heard behind the flood\n", round);
            return 1;
        }
        alone << aloneNs;
        behind << behindNs;

        // The GUI thread's pauses: the hall's order alone, then behind the giant message.
        const qint64 quiet = longestPauseMs([&] { return point.hallSays(point.hallOrder()) >= 0; });
        const qint64 unprovenBefore = MessageProof::unprovenCount();
        const qint64 withGiant = longestPauseMs([&] {
            return point.wire.publish(PointBroker::kPointTopic, giant, 1) && point.hallSays(point.hallOrder()) >= 0;
        });
        if (quiet < 0 || withGiant < 0 || MessageProof::unprovenCount() - unprovenBefore != 1) {
            std::fprintf(stderr, "round %d: the giant message was not refused, or the hall not heard after it\n", round);
            return 1;
        }
        quietPauses << quiet;
        giantPauses << withGiant;
    }

    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const qint64 worstBehind = *std::max_element(behind.cbegin(), behind.cend());
    const qint64 worstGiant = *std::max_element(giantPauses.cbegin(), giantPauses.cend());
    std::printf("the hall's real message on a terminal, %d rounds\n", rounds);
    std::printf("alone:                          median %9.2f ms\n", ms(medianNs(alone)));
    std::printf("behind %d forgeries:         median %9.2f ms, worst %9.2f ms, %.1fx alone\n", kForgeries,
                ms(medianNs(behind)), ms(worstBehind), double(medianNs(behind)) / double(medianNs(alone)));
    std::printf("the GUI thread's longest pause, the hall's order alone: median %lld ms, worst %lld ms\n",
                static_cast<long long>(medianNs(quietPauses)),
                static_cast<long long>(*std::max_element(quietPauses.cbegin(), quietPauses.cend())));
    std::printf("the GUI thread's longest pause, behind a 64 MB message: median %lld ms, worst %lld ms\n",
                static_cast<long long>(medianNs(giantPauses)), static_cast<long long>(worstGiant));
    benchGoal(worstBehind < 5000LL * 1000000, QStringLiteral("the real message heard within 5000 ms behind 20 000 forged ones"),
              QStringLiteral("worst %1 (alone %2)").arg(benchFigure(ms(worstBehind), "ms"), benchFigure(ms(medianNs(alone)), "ms")));
    benchGoal(worstGiant < 500, QStringLiteral("the GUI thread's longest pause while a 64 MB message came under 500 ms"),
              QStringLiteral("worst %1 ms (the hall's order alone %2 ms)")
                  .arg(worstGiant)
                  .arg(*std::max_element(quietPauses.cbegin(), quietPauses.cend())));
    return benchVerdict();
}
