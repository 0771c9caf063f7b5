// A terminal of the point on a real mosquitto on 127.0.0.1 (the one the tests start), while a client
// of its own thread floods the heartbeat topic:
// - 20,000 made-up displays, each with one heartbeat;
// - 20,000 heartbeats of a stranger, each naming another made-up open general shift;
// each followed by one display's heartbeat, which shows the flood is through. Figure: the GUI
// thread's processor time from the flood's start until that display is listed; against the same
// for that display's heartbeat alone. Goal: under 100 ms for each flood, in every round.

#include "BenchBroker.h"
#include "BenchSupport.h"
#include "env/AppEnv.h"
#include "services/db/DBService.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MqttDeviceModel.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/PointBroker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QSqlQuery>

#include <mosquitto.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kRounds = 3;
constexpr int kFakes = 20000;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

struct Point
{
    DBService database;
    AppEnv env;
    LogicService logic{&env};
    std::unique_ptr<MqttSyncDBService> exchange;

    bool start(const TestSupport::MosquittoBroker &broker)
    {
        database.run();
        env.modelsLoading = false;
        exchange = std::make_unique<MqttSyncDBService>(&env, &logic);
        PointBroker::join(env, exchange.get(), broker);
        return waitFor([&] { return exchange->isConnected(); }, 30000);
    }

    bool listed(const QString &uuid) const
    {
        const MqttDeviceModel *model = exchange->deviceModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->data(model->index(row), MqttDeviceModel::UuidRole).toString() == uuid)
                return true;
        }
        return false;
    }

    int shifts()
    {
        QSqlQuery query(database.connection());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM shift")) && query.next() ? query.value(0).toInt() : -1;
    }
};

// Heartbeats 0 to count (the last at QoS 1, the rest at 0) from a thread of its own, so that only the
// receiving side runs on this one.
std::thread flood(const TestSupport::MosquittoBroker &broker, int count, std::function<std::string(int)> bodyOf)
{
    return std::thread([port = broker.port(), user = broker.user().toStdString(), password = broker.password().toStdString(),
                        count, bodyOf = std::move(bodyOf)]() {
        mosquitto *mosq = mosquitto_new(nullptr, true, nullptr);
        mosquitto_username_pw_set(mosq, user.c_str(), password.c_str());
        if (mosquitto_connect(mosq, "127.0.0.1", port, 60) != MOSQ_ERR_SUCCESS) {
            mosquitto_destroy(mosq);
            return;
        }
        const std::string topic = (PointBroker::kPointTopic + QStringLiteral("/heartbeat")).toStdString();
        for (int i = 0; i <= count; ++i) {
            const std::string body = bodyOf(i);
            mosquitto_publish(mosq, nullptr, topic.c_str(), int(body.size()), body.data(), i < count ? 0 : 1, false);
            mosquitto_loop(mosq, 0, 1);
        }
        for (int i = 0; i < 50; ++i)
            mosquitto_loop(mosq, 10, 1);
        mosquitto_disconnect(mosq);
        mosquitto_destroy(mosq);
    });
}

// The GUI thread's processor time, in ms, until the display `last` is listed; -1 when it is not within the time.
double guiTimeUntilListed(Point &point, const TestSupport::MosquittoBroker &broker, int count,
                          std::function<std::string(int)> bodyOf, const QString &last, int timeoutMs = 60000)
{
    const double before = threadCpuMs();
    std::thread sender = flood(broker, count, std::move(bodyOf));
    const bool heard = waitFor([&] { return point.listed(last); }, timeoutMs);
    const double spent = threadCpuMs() - before;
    sender.join();
    return heard ? spent : -1;
}

std::string display(const std::string &uuid)
{
    return R"({"type":"queue","uuid":")" + uuid + R"("})";
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    // Every unproven heartbeat may be logged; the lines are not the figure.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false\ndefault.warning=false"));
    const int rounds = roundsFrom(argc, argv, kRounds);

    mosquitto_lib_init();
    TestSupport::MosquittoBroker broker;
    if (!startBenchBroker(broker))
        return 1;
    Point point;
    if (!point.start(broker)) {
        std::fprintf(stderr, "the terminal did not join the point\n");
        return 1;
    }
    // The road stands: a display's heartbeat, said again until the terminal's subscription stands, is listed.
    bool first = false;
    for (int tries = 0; tries < 60 && !first; ++tries)
        first = guiTimeUntilListed(point, broker, 0, [](int) { return display("first"); }, QStringLiteral("first"), 1000) >= 0;
    if (!first) {
        std::fprintf(stderr, "the first display was not listed\n");
        return 1;
    }

    const std::string at = std::to_string(QDateTime::currentSecsSinceEpoch() - 60);
    QList<double> alone;
    QList<double> displays;
    QList<double> shifts;
    for (int round = 0; round < rounds; ++round) {
        const std::string tag = std::to_string(round);
        const double aloneMs = guiTimeUntilListed(point, broker, 0, [tag](int) { return display("alone-" + tag); },
                                                  QString::fromStdString("alone-" + tag));
        const double displaysMs = guiTimeUntilListed(
            point, broker, kFakes,
            [tag](int i) { return display(i < kFakes ? "fake-" + tag + "-" + std::to_string(i) : "last-" + tag); },
            QString::fromStdString("last-" + tag));
        const double shiftsMs = guiTimeUntilListed(
            point, broker, kFakes,
            [tag, at](int i) {
                if (i == kFakes)
                    return display("shifts-" + tag);
                return R"({"from":"tr-cccc","type":"terminal","uuid":"cccc","general_shift":{"uuid":"made-up-)" + tag + "-"
                    + std::to_string(i) + R"(","type":"general","number":1,"created_at":)" + at + R"(,"updated_at":)" + at + "}}";
            },
            QString::fromStdString("shifts-" + tag));
        if (aloneMs < 0 || displaysMs < 0 || shiftsMs < 0) {
            std::fprintf(stderr, "round %d: the display after the flood was not listed\n", round);
            return 1;
        }
        alone << aloneMs;
        displays << displaysMs;
        shifts << shiftsMs;
    }
    if (point.shifts() != 0) {
        std::fprintf(stderr, "a made-up shift was stored\n");
        return 1;
    }

    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    const auto worst = [](const QList<double> &values) { return *std::max_element(values.cbegin(), values.cend()); };
    std::printf("the GUI thread's processor time on a terminal, %d rounds\n", rounds);
    std::printf("one display's heartbeat alone:          median %8.2f ms, worst %8.2f ms\n", median(alone), worst(alone));
    std::printf("%d made-up displays:                 median %8.2f ms, worst %8.2f ms\n", kFakes, median(displays), worst(displays));
    std::printf("%d heartbeats naming made-up shifts: median %8.2f ms, worst %8.2f ms\n", kFakes, median(shifts), worst(shifts));
    benchGoal(worst(displays) < 100, QStringLiteral("the GUI thread's time on 20 000 made-up displays' heartbeats under 100 ms"),
              QStringLiteral("worst %1 (one alone %2)").arg(benchFigure(worst(displays), "ms"), benchFigure(median(alone), "ms")));
    benchGoal(worst(shifts) < 100,
              QStringLiteral("the GUI thread's time on 20 000 heartbeats naming made-up shifts under 100 ms"),
              QStringLiteral("worst %1 (one alone %2)").arg(benchFigure(worst(shifts), "ms"), benchFigure(median(alone), "ms")));
    mosquitto_lib_cleanup();
    return benchVerdict();
}
