#pragma once

// The keys of a point's terminals for tests: another terminal as far as the wire
// goes (its own key, sealing what it says as a terminal does), and the one road
// by which a terminal learns its peers' keys, a real exchange with a back office.
#include "env/AppEnv.h"
#include "core/Gzip.h"
#include "services/api/ZTAPI.h"
#include "services/mqtt/MessageProof.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/PointFiles.h"
#include "support/SyncDbBackOffice.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

namespace PointKeys {

// Another terminal of the point: its key in a folder of its own.
class Peer
{
public:
    explicit Peer(const QString &uuid)
        : m_uuid(uuid)
    {
        m_proof->open(m_dir.path(), from());
    }

    // Its clock from now on (ms since the epoch), as a terminal's clock set by hand.
    void setClock(std::function<qint64()> clock)
    {
        m_clock = clock;
        m_proof->setClock(std::move(clock));
    }
    // Stopped and started again on its folder: a new session, its count of change messages kept.
    void restart()
    {
        m_proof->keep();
        m_proof = std::make_unique<MessageProof>();
        if (m_clock)
            m_proof->setClock(m_clock);
        m_proof->open(m_dir.path(), from());
    }

    QString uuid() const { return m_uuid; }
    QString from() const { return QStringLiteral("tr-") + m_uuid; }
    // What the terminal would put on the wire: the object signed as its change message (or not).
    QByteArray seal(const QJsonObject &object, bool change = true)
    {
        return m_proof->seal(object, change);
    }
    // A change message with the rows.
    QByteArray says(const QJsonObject &content) { return seal({{"from", from()}, {"content", content}}); }

    // Carries its key to the back office under its own token, as its exchange does; false
    // when the back office did not answer 200 within 30 s.
    bool introduce(quint16 port, const QString &token)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/terminal/v1/sync-db?return_only[]=config").arg(port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        const QByteArray body = QJsonDocument(QJsonObject{
                                                  {"config", QJsonArray{MessageProof::keyRow(key())}}})
                                    .toJson(QJsonDocument::Compact);
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        return QTest::qWaitFor([&] { return reply->isFinished(); }, 30000)
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }

    QByteArray key() const { return TerminalKey::ofFolder(m_dir.path())->publicKey(); }

private:
    QString m_uuid;
    QTemporaryDir m_dir;
    std::function<qint64()> m_clock;
    std::unique_ptr<MessageProof> m_proof = std::make_unique<MessageProof>();
};

// A change message with the rows, as a terminal's exchange hands it to the received rows: sealed
// by a terminal of the uuid and proven by a receiver that holds its key.
inline ProvenMessage proven(const QString &uuid, const QJsonObject &content)
{
    Peer peer(uuid);
    QTemporaryDir folder;
    MessageProof receiver;
    receiver.open(folder.path(), QStringLiteral("tr-receiver"));
    receiver.setKeys({{uuid, peer.key()}});
    return receiver.check(peer.says(content), true).proven.value();
}

// One exchange of the terminal of env with the back office under its token: its key goes,
// the point's come back and its exchange between terminals takes them. True once that
// knows `count` keys (its own among them), within 30 s.
inline bool exchange(AppEnv &env, MqttSyncDBService *peers, quint16 port, const QString &token, int count)
{
    PointFiles::pointAt(env, port);
    ZTAPI api;
    api.bindEnvironment(&env);
    api.setAccessToken(token);
    HttpSyncDBService exchange(&api, &env);
    // As the core wires it.
    QObject::connect(&exchange, &HttpSyncDBService::tableSynced, peers, &MqttSyncDBService::tableSynced);
    const bool exchanged = TestSupport::waitFor(exchange.update(), 30000);
    TestSupport::settlePoolWork();
    // Where two terminals of a test share one database, the other's exchange may have written the rows already.
    peers->tableSynced(QStringLiteral("config"));
    return exchanged && QTest::qWaitFor([&] { return peers->knownKeys() >= count; }, 30000);
}

// What the back office answers the terminal of env about the point's keys, under its token, written
// by the exchange's own writer of a received table: the keys as a whole exchange brings them, the
// terminal's queue left as it is, so a test's story keeps its exchanges. True once the terminal's
// exchange between terminals knows `count` keys.
inline bool learn(AppEnv &env, MqttSyncDBService *peers, quint16 port, const QString &token, int count)
{
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1/terminal/v1/sync-db?return_only[]=config&updated_after=0").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Unpacked here, whatever the network layer would do.
    request.setRawHeader("Accept-Encoding", "identity");
    const QByteArray body =
        QJsonDocument(QJsonObject{{"config", QJsonArray{MessageProof::keyRow(TerminalKey::ofDataFolder()->publicKey())}}})
            .toJson(QJsonDocument::Compact);
    std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 30000) || reply->error() != QNetworkReply::NoError)
        return false;
    QByteArray answer = reply->readAll();
    if (reply->rawHeader("Content-Encoding") == "gzip")
        answer = Gzip::decompress(answer);
    const QJsonArray rows = QJsonDocument::fromJson(answer).object().value("tables").toObject().value("config").toArray();
    ZTAPI api;
    HttpSyncDBService writer(&api, &env);
    writer.updateTable(QStringLiteral("config"), rows);
    peers->tableSynced(QStringLiteral("config"));
    return QTest::qWaitFor([&] { return peers->knownKeys() >= count; }, 30000);
}

// The peer's key carried to the back office, and the point's keys handed on to the terminal of env.
inline bool meet(AppEnv &env, MqttSyncDBService *peers, SyncDbBackOffice &office, Peer &peer)
{
    return peer.introduce(office.port(), office.tokenFor(peer.uuid()))
        && learn(env, peers, office.port(), office.tokenFor(env.terminalUuid.value()), 2);
}

// What a message says, its seal left out: the payload is the plain object every reader parses.
inline QJsonObject said(const QByteArray &payload)
{
    QJsonObject object = QJsonDocument::fromJson(payload).object();
    object.remove(MessageProof::sealKey);
    return object;
}

} // namespace PointKeys
