// What proving a message costs: a change message of one line (as a terminal
// sends a line's change) and one of a hundred lines, each sealed by one
// terminal (Ed25519 over its bytes, its counters kept) and checked by another
// (seal read, counter, signature, parse, its counter kept in the data folder),
// set beside the same sealed message's round trip through a real mosquitto on
// 127.0.0.1, the part of the exchange between terminals that no terminal
// avoids. Goal: sealing and checking together within a quarter of that round
// trip for the one-line message, so a message reaches its peer's database
// about as fast as before.

#include "BenchSupport.h"
#include "services/mqtt/MessageProof.h"
#include "services/mqtt/MqttClient.h"
#include "support/MosquittoBroker.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kSealRounds = 2000;
constexpr int kTripRounds = 201;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A receipt line's change as the exchange sends it.
QJsonObject line(int n)
{
    return {{"uuid", QStringLiteral("c0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))},
            {"receipt_uuid", "r0000000-0000-4000-8000-000000000001"},
            {"menu_id", 10},
            {"menu_price", 20000},
            {"price", 20000},
            {"quantity", 1},
            {"total", 20000},
            {"discount_amount", 0},
            {"discount_receipt", 0},
            {"status", "pending"},
            {"comment", "без лука"},
            {"created_at", 1700000100 + n},
            {"updated_at", 1700000100 + n}};
}

QByteArray changeMessage(int lines)
{
    QJsonArray rows;
    for (int i = 0; i < lines; ++i)
        rows.append(line(i));
    return QJsonDocument(QJsonObject{{"content", QJsonObject{{"receipt_item", rows}}}, {"from", "tr-aaaa"}})
        .toJson(QJsonDocument::Compact);
}

struct Cost
{
    qint64 sealNs = 0;
    qint64 checkNs = 0;
    QByteArray sealed;
    bool proven = true;
};

// Medians of sealing and checking the message, one sender and one receiver.
Cost costOf(const QByteArray &json)
{
    QTemporaryDir senderFolder;
    QTemporaryDir receiverFolder;
    MessageProof sender;
    MessageProof receiver;
    sender.open(senderFolder.path(), QStringLiteral("tr-aaaa"));
    receiver.open(receiverFolder.path(), QStringLiteral("tr-bbbb"));
    receiver.setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(senderFolder.path())->publicKey()}});
    QList<qint64> seals;
    QList<qint64> checks;
    Cost cost;
    for (int i = 0; i < kSealRounds; ++i) {
        const qint64 start = nowNs();
        const QByteArray sealed = sender.seal(json, true);
        const qint64 sealedAt = nowNs();
        const MessageProof::Heard heard = receiver.check(sealed, true);
        const qint64 checkedAt = nowNs();
        seals << sealedAt - start;
        checks << checkedAt - sealedAt;
        cost.proven = cost.proven && heard.verdict == MessageProof::Verdict::Proven && !heard.missed;
        cost.sealed = sealed;
    }
    cost.sealNs = medianNs(seals);
    cost.checkNs = medianNs(checks);
    return cost;
}

// The median round trip of the payload through the broker, publisher to subscriber; -1 when it failed.
qint64 roundTripNs(const TestSupport::MosquittoBroker &broker, const QByteArray &payload)
{
    MqttClient sender;
    MqttClient receiver;
    for (MqttClient *client : {&sender, &receiver}) {
        client->setPort(broker.port());
        client->setUsername(broker.user());
        client->setPassword(broker.password());
        client->connectToHost();
    }
    if (!waitFor([&] { return sender.state() == MqttClient::State::Connected && receiver.state() == MqttClient::State::Connected; },
                 10000))
        return -1;
    const QString topic = QStringLiteral("bench/proof");
    receiver.subscribe(topic, 1);
    int received = 0;
    qint64 arrived = 0;
    QObject::connect(&receiver, &MqttClient::messageReceived, [&] {
        ++received;
        arrived = nowNs();
    });
    // Until the subscription holds.
    if (!waitFor(
            [&] {
                if (received == 0)
                    sender.publish(topic, payload, 1);
                return received > 0;
            },
            10000))
        return -1;
    QTest::qWait(200);
    QList<qint64> trips;
    for (int i = 0; i < kTripRounds; ++i) {
        const int before = received;
        const qint64 sent = nowNs();
        sender.publish(topic, payload, 1);
        if (!waitFor([&] { return received > before; }, 10000))
            return -1;
        trips << arrived - sent;
    }
    return medianNs(trips);
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
    if (!TestSupport::MosquittoBroker::available()) {
        std::fprintf(stderr, "mosquitto is not installed\n");
        return 1;
    }
    TestSupport::MosquittoBroker broker;
    if (!broker.start()) {
        std::fprintf(stderr, "cannot start mosquitto\n");
        return 1;
    }
    const auto us = [](qint64 ns) { return double(ns) / 1e3; };
    double oneLineShare = 0;
    for (const int lines : {1, 100}) {
        const QByteArray json = changeMessage(lines);
        const Cost cost = costOf(json);
        if (!cost.proven) {
            std::fprintf(stderr, "a sealed message was not proven\n");
            return 1;
        }
        const qint64 trip = roundTripNs(broker, cost.sealed);
        if (trip < 0) {
            std::fprintf(stderr, "the broker did not carry the message\n");
            return 1;
        }
        const double share = double(cost.sealNs + cost.checkNs) / double(trip);
        std::printf("a change message of %d line(s), %lld bytes (%lld sealed), median of %d:\n", lines,
                    static_cast<long long>(json.size()), static_cast<long long>(cost.sealed.size()), kSealRounds);
        std::printf("  sealing %.1f us + checking %.1f us = %.1f us; the broker's round trip %.1f us (median of %d); "
                    "share %.1f %%\n",
                    us(cost.sealNs), us(cost.checkNs), us(cost.sealNs + cost.checkNs), us(trip), kTripRounds,
                    share * 100);
        if (lines == 1)
            oneLineShare = share;
    }
    benchGoal(oneLineShare <= 0.25, QStringLiteral("sealing and checking within 25 % of the broker's round trip"),
              benchFigure(oneLineShare * 100, "%", 1));
    return benchVerdict();
}
