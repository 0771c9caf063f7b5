#pragma once

#include "env/AppEnv.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/MosquittoBroker.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTest>

#include <functional>

// A core's terminal ("aaaa", not a master) of point 5 of the "demo" domain
// on a real broker, and the point's other terminal as far as the wire goes.
namespace PointBroker {

inline const QString kPointTopic = QStringLiteral("demo/point/5");

// Points the core's exchange between terminals at the broker, batches leaving
// 50 ms after the last change, and runs it; connected or not yet. By port and
// login: a test's child program joins the test's broker.
inline void join(AppEnv &env, MqttSyncDBService *exchange, quint16 port, const QString &user, const QString &password)
{
    env.terminalUuid.set(QStringLiteral("aaaa"));
    env.domain.set(QStringLiteral("demo"));
    env.pointConfig.set(PointConfig(QJsonObject{{"id", 5}}));
    env.terminalConfig.set(TermianlConfig(QJsonObject{{"name", "Бар"}, {"is_master", false}}));
    env.mqttConfig.set(MqttConfig(QJsonObject{{"enabled", true},
                                              {"host", "127.0.0.1"},
                                              {"port", port},
                                              {"login", user},
                                              {"password", password},
                                              {"offline_check_timeout", 300}}));
    exchange->setDebounceInterval(50);
    exchange->run();
}

// The same for a broker of this process.
inline void join(AppEnv &env, MqttSyncDBService *exchange, const TestSupport::MosquittoBroker &broker)
{
    join(env, exchange, broker.port(), broker.user(), broker.password());
}

// The other terminal: connected and subscribed to everything said under the
// point, within 30 s; false when it could not be.
inline bool connectPeer(MqttClient &peer, const TestSupport::MosquittoBroker &broker)
{
    peer.setPort(broker.port());
    peer.setUsername(broker.user());
    peer.setPassword(broker.password());
    peer.connectToHost();
    if (!QTest::qWaitFor([&] { return peer.state() == MqttClient::State::Connected; }, 30000)
        || !peer.subscribe(kPointTopic + QStringLiteral("/#"), 1))
        return false;
    // The broker answers a subscription without telling the client: the peer's own probe
    // coming back shows the subscription stands, so nothing said after it is missed.
    const QString probe = kPointTopic + QStringLiteral("/probe");
    bool heard = false;
    const QMetaObject::Connection listening =
        QObject::connect(&peer, &MqttClient::messageReceived, [&](const MqttMessage &message) {
            if (message.topic == probe)
                heard = true;
        });
    const bool subscribed = QTest::qWaitFor(
        [&] {
            if (!heard)
                peer.publish(probe, QByteArrayLiteral("{}"), 1);
            return heard || QTest::qWaitFor([&] { return heard; }, 500);
        },
        30000);
    QObject::disconnect(listening);
    return subscribed;
}

// Publishes until `heard` holds: the terminal's own subscription is answered without
// telling anyone either, and hearing the same rows again changes nothing there.
inline bool publishUntil(MqttClient &peer, const QByteArray &payload, const std::function<bool()> &heard)
{
    return QTest::qWaitFor(
        [&] {
            peer.publish(kPointTopic, payload, 1);
            return QTest::qWaitFor(heard, 2000);
        },
        30000);
}

} // namespace PointBroker
