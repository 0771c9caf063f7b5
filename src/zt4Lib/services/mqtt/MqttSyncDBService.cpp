#include "MqttSyncDBService.h"

#include "BrokerMark.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "db/AsyncSQLQuery.h"
#include "db/ThreadStorage.h"
#include "env/AppEnv.h"
#include "services/contact/ContactWatch.h"
#include "services/logic/LogicService.h"
#include "services/received/HeardShiftJudge.h"
#include "services/restore/RestoredCopy.h"
#include "services/syncDB/RelayedMessages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace {
constexpr int kHeartbeatMs = 5000;
constexpr int kDebounceMs = 1500;
constexpr int kLongestBatchMs = 5000;
const QString kGeneralShiftKey = QStringLiteral("general_shift");
constexpr qsizetype kHeardShiftsBound = 256;
// A shift heard again unchanged is judged again after this long: an order taken
// in it meanwhile may vouch for it now.
constexpr qint64 kHeardAgainMs = 30000;
// The heard shifts waiting for the updater, newest kept.
constexpr qsizetype kHeardBatchBound = 16;
// This many links lost unasked within the window: someone may be taking the terminal's session.
constexpr int kLostLinksToTell = 3;
constexpr qint64 kLostLinksWindowMs = 5 * 60 * 1000;
// A heartbeat names a device and its open shift: anything larger is no heartbeat.
constexpr qsizetype kHeartbeatBound = 64 * 1024;
// A display's change message sets a few lines' statuses: anything larger moves nothing.
constexpr qsizetype kDeviceChangeBound = 256 * 1024;
// What a heartbeat tells back of the peers it heard: the latest this many, well inside its bound.
constexpr qsizetype kHeardBound = 64;
const QString kHeardKey = QStringLiteral("heard");
const QString kWritesKey = QStringLiteral("writes");
const QString kCatchUpKey = QStringLiteral("catch_up");
// A catch-up answer names the terminal whose rows it carries; its last part says so.
const QString kRowsOfKey = QStringLiteral("rows_of");
const QString kLastKey = QStringLiteral("last");
// The answer's member that carries the requester's own change messages as the peer heard them, each
// its text unchanged, its seal in it: the requester's own key vouches for their rows, nobody else's.
const QString kSealedKey = QStringLiteral("sealed");
// The config rows that keep the money writes heard of each peer, by its terminal uuid.
const QString kHeardWritesPrefix = QStringLiteral("heard_writes:");

// A row of this terminal's own, as a peer's catch-up answer brought it back, queued as it came.
struct OwnRow
{
    QString uuid;
    QString table;
    QJsonObject body;
    const QString &tableName() const { return table; }
    const QJsonObject &toJson() const { return body; }
};
} // namespace

MqttSyncDBService::MqttSyncDBService(AppEnv *env, LogicService *logic, QObject *parent)
    : IService(parent)
    , m_logic(logic)
    , m_env(env)
    , m_updater(env, logic)
{
    m_heardClock.start();
    m_heartbeatTimer.setInterval(kHeartbeatMs);
    m_debounceTimer.setSingleShot(true);
    m_debounceTimer.setInterval(kDebounceMs);
    // A coarse timer may fire up to 5 % (75 ms) either side of the debounce:
    // early, the batch leaves before the debounce is over; late, every peer
    // waits that much longer for the change.
    m_debounceTimer.setTimerType(Qt::PreciseTimer);
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(kLongestBatchMs);

    connect(&m_client, &MqttClient::stateChanged, this, &MqttSyncDBService::mqttStateChanged);
    connect(&m_client, &MqttClient::delivered, this, &MqttSyncDBService::delivered);
    // Each batch of queued local changes goes to the point's other terminals.
    connect(&m_env->syncModel, &SyncModel::inserted, this, &MqttSyncDBService::publish);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &MqttSyncDBService::tryConnectMqtt);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &MqttSyncDBService::heartbeatTimeout);
    connect(&m_debounceTimer, &QTimer::timeout, this, &MqttSyncDBService::debouncePublish);
    connect(&m_batchTimer, &QTimer::timeout, this, &MqttSyncDBService::debouncePublish);
    connect(&m_updater, &MqttEntitiesUpdater::needHttpSync, this, &MqttSyncDBService::needHttpSync);
    connect(&m_updater, &MqttEntitiesUpdater::generalShiftOpen, this, &MqttSyncDBService::generalShiftOpen);
    connect(&m_updater, &MqttEntitiesUpdater::generealShiftClose, this, &MqttSyncDBService::generealShiftClose);
    connect(&m_updater, &MqttEntitiesUpdater::messageLost, this, &MqttSyncDBService::catchUpNeeded);
    // Told as soon as it is heard (two open general shifts: not only when the later one refuses an order).
    connect(&m_updater, &MqttEntitiesUpdater::told, this,
            [this](const QString &text) { Q_EMIT push(PushType::Attention, text, true); });
    // A fresh terminal learns its point from the first exchanges, after the start.
    connect(&m_env->pointConfig, &PrivateEnvVariable::changed, this, &MqttSyncDBService::pointChanged);
    connect(&m_env->domain, &PrivateEnvVariable::changed, this, &MqttSyncDBService::pointChanged);
    // Its own messages are told apart, and signed, under its current uuid.
    connect(&m_env->terminalUuid, &PrivateEnvVariable::changed, this, &MqttSyncDBService::shareHeartbeatFilter);
    // Every message is judged on the network thread; the GUI thread hears proven change messages only.
    m_road->service = this;
    m_client.setTap([this](const MqttMessage &message) { return takeMessage(message); });
}

MqttSyncDBService::~MqttSyncDBService()
{
    // No heartbeat reaches the device list once this returns.
    m_client.setTap(nullptr);
    // Nor a held message judged again on the pool.
    {
        QMutexLocker lock(&m_road->mutex);
        m_road->service = nullptr;
    }
    // No state reports into a half-destroyed service.
    m_client.disconnect(this);
}

bool MqttSyncDBService::isConnected() const
{
    return m_client.state() == MqttClient::State::Connected;
}

QString MqttSyncDBService::senderId() const
{
    return m_senderPrefix + m_env->terminalUuid.value();
}

void MqttSyncDBService::run()
{
    ZT_SCOPE("run");
    connect(&m_env->mqttConfig, &PrivateEnvVariable::changed, this, &MqttSyncDBService::restart, Qt::UniqueConnection);
    // A refused key is told from the start, on the broker or off it.
    if (!std::exchange(m_keysRead, true)) {
        loadKeys();
        loadHeardWrites();
    }
    const MqttConfig config = m_env->mqttConfig.value();
    if (!config.enabled) {
        stop();
        return;
    }
    // A login, password or address handed out while on the broker is taken at once: the one held
    // may be another's now, or given up.
    if (m_client.state() != MqttClient::State::Disconnected) {
        if (m_client.isSetFor(config.host, config.port, config.login, config.password))
            return;
        m_leaving = true;
        m_client.disconnectFromHost();
    }
    m_pointTopic = knownPointTopic();
    m_filter = m_pointTopic.isEmpty() ? QString() : m_pointTopic + QStringLiteral("/#");
    shareHeartbeatFilter();
    // One id per terminal, the same at every connection: the broker keeps its session. A support
    // instance acts as the terminal it supports but has an id of its own and no lasting session:
    // it never puts that terminal off the broker nor takes what the broker kept for it.
    m_client.setClientId(m_env->isSupportMode.value() ? QString() : senderId());
    m_leaving = false;
    m_client.setHostname(config.host);
    m_client.setPort(config.port);
    m_client.setUsername(config.login);
    m_client.setPassword(config.password);
    m_client.connectToHost();
}

QString MqttSyncDBService::knownPointTopic() const
{
    const int point = m_env->pointConfig.value().id;
    // Without its point a terminal would talk under a topic no peer hears.
    if (point < 0)
        return QString();
    return m_env->domain.value() + QStringLiteral("/point/") + QString::number(point);
}

void MqttSyncDBService::pointChanged()
{
    ZT_SCOPE("pointChanged");
    const QString topic = knownPointTopic();
    if (topic == m_pointTopic) {
        // The point's main terminal may be named anew.
        shareHeartbeatFilter();
        return;
    }
    ZT_LOG(QStringLiteral("mqtt point topic: %1").arg(topic), "pointChanged", Logger::Info);
    if (isConnected() && !m_filter.isEmpty())
        m_client.unsubscribe(m_filter);
    m_pointTopic = topic;
    m_filter = topic.isEmpty() ? QString() : topic + QStringLiteral("/#");
    shareHeartbeatFilter();
    if (!isConnected() || m_filter.isEmpty())
        return;
    // Heard and announced under the point at once, not after the next reconnection.
    m_client.subscribe(m_filter, m_qos);
    heartbeatTimeout();
}

void MqttSyncDBService::stop()
{
    ZT_SCOPE("stop");
    m_reconnectTimer.stop();
    m_heartbeatTimer.stop();
    m_debounceTimer.stop();
    m_batchTimer.stop();
    // Its own leaving is no lost link; one lost before it still asks for the catch-up.
    m_leaving = true;
    m_client.disconnectFromHost();
    // The change count signed so far: a start that goes on from it tells its peers of no gap.
    m_proof->keep();
}

void MqttSyncDBService::restart()
{
    if (m_env->mqttConfig.value().enabled)
        run();
    else
        stop();
}

void MqttSyncDBService::mqttStateChanged()
{
    const MqttClient::State state = m_client.state();
    ZT_LOG(QStringLiteral("mqtt state changed: ") + MqttClient::stateName(state), "mqttStateChanged", Logger::Debug);
    switch (state) {
    case MqttClient::State::Connected:
        m_reconnectTimer.stop();
        m_heartbeatTimer.start();
        if (!m_filter.isEmpty())
            m_client.subscribe(m_filter, m_qos);
        // Whatever the broker kept, a link lost unasked may have cost messages (a session taken by
        // another client, a queue past its bound), and so may a kill or stop before this process:
        // what the broker had handed over then was gone with it. The back office has them.
        if (const bool firstInProcess = !std::exchange(m_connectedBefore, true), lost = std::exchange(m_linkLost, false);
            !m_client.sessionPresent() || lost || firstInProcess)
            Q_EMIT catchUpNeeded();
        // What was changed here while off the broker leaves at once, what earlier starts changed among it.
        resendMissed();
        break;
    case MqttClient::State::Disconnected: {
        // A read of the missed changes still on its way is for this connection: the next one reads again.
        m_resending = false;
        m_unacknowledged.clear();
        m_readAfterMark = false;
        ++m_resends;
        if (m_wasConnected && !m_leaving)
            lostLink();
        m_client.disconnectFromHost();
        m_heartbeatTimer.stop();
        const MqttConfig config = m_env->mqttConfig.value();
        // A stopped service stays off the broker until run again.
        if (config.enabled && !m_leaving && !m_reconnectTimer.isActive())
            m_reconnectTimer.start(config.offline_check_timeout);
        break;
    }
    case MqttClient::State::Connecting:
        break;
    }
    m_wasConnected = state == MqttClient::State::Connected;
    Q_EMIT connectedChanged();
}

void MqttSyncDBService::lostLink()
{
    m_linkLost = true;
    const qint64 now = m_heardClock.elapsed();
    m_lostLinks.append(now);
    while (!m_lostLinks.isEmpty() && now - m_lostLinks.first() > kLostLinksWindowMs)
        m_lostLinks.removeFirst();
    ZT_LOG(QStringLiteral("mqtt link lost (%1 within %2 s)").arg(m_lostLinks.size()).arg(kLostLinksWindowMs / 1000),
           "lostLink", Logger::Warning);
    if (m_lostLinks.size() < kLostLinksToTell)
        return;
    // Told once per run of losses: the next push needs as many again.
    m_lostLinks.clear();
    Q_EMIT push(PushType::Attention, lostLinksText(), true);
}

QString MqttSyncDBService::lostLinksText()
{
    return tr("Связь с другими терминалами раз за разом обрывается: возможно, к брокеру подключаются под "
              "именем этого терминала. Заказы с других терминалов могут приходить с опозданием, сообщите "
              "администратору");
}

void MqttSyncDBService::tryConnectMqtt()
{
    if (m_env->mqttConfig.value().enabled)
        m_client.connectToHost();
    else
        m_reconnectTimer.stop();
}

void MqttSyncDBService::shareHeartbeatFilter()
{
    {
        QMutexLocker lock(&m_heartbeatFilterMutex);
        m_sharedHeartbeatTopic = m_pointTopic.isEmpty() ? QString() : heartbeatTopic();
        m_sharedPointTopic = m_pointTopic;
        m_sharedSenderId = senderId();
        const QString main = m_env->pointConfig.value().main_terminal_uuid;
        m_sharedMainSender = main.isEmpty() ? QString() : m_senderPrefix + main;
    }
    // The terminal's key and counters follow its uuid.
    const bool opened = m_proof->isOpen();
    if (m_proof->self() != senderId() || !opened) {
        m_proof->open(TerminalKey::dataFolder(), senderId());
        if (!opened)
            loadKeys();
    }
}

void MqttSyncDBService::tableSynced(const QString &table)
{
    if (table == QStringLiteral("config"))
        loadKeys();
}

void MqttSyncDBService::loadKeys()
{
    // Read on the pool: the config table is the back-office road's, never the broker's.
    const quint64 read = m_proof->keyRead();
    const quint64 load = ++m_keyLoads;
    struct Read
    {
        bool lost = false;
        // The back office carried the key of another terminal of the point.
        bool others = false;
        bool refused = false;
    };
    const QFuture<Read> keys =
        // A support instance acts as the terminal it supports: that terminal's key is not its own.
        PoolWork::run(QThreadPool::globalInstance(), [proof = m_proof, road = m_road, read,
                                                      self = m_env->terminalUuid.value(),
                                                      support = m_env->isSupportMode.value()] {
            QSqlQuery query(ThreadStorage::instance()->database());
            query.prepare(QStringLiteral("SELECT key, value FROM config WHERE key LIKE ?"));
            query.addBindValue(MessageProof::keyConfigPrefix + QLatin1Char('%'));
            if (!query.exec())
                return Read{};
            QList<QPair<QString, QString>> rows;
            while (query.next())
                rows.append({query.value(0).toString(), query.value(1).toString()});
            const QHash<QString, QByteArray> point = MessageProof::keysOfConfigRows(rows);
            const std::shared_ptr<TerminalKey> own = TerminalKey::ofDataFolder();
            const auto handedOn = point.constFind(self);
            const bool refused = !support && own && handedOn != point.cend() && *handedOn != own->publicKey();
            const bool others =
                std::any_of(point.keyBegin(), point.keyEnd(), [&self](const QString &uuid) { return uuid != self; });
            // What was held for the keys goes down the road before any message heard after them.
            QMutexLocker lock(&road->mutex);
            const MessageProof::KeysSet set = proof->setKeys(point, read);
            for (const MessageProof::Judged &judged : set.held) {
                if (road->service)
                    road->service->take(judged.heard, judged.topic, judged.payload, false);
            }
            return Read{set.lost, others, refused};
        });
    AsyncSQLQuery::applyOnGuiThread(this, keys, [load](MqttSyncDBService *self, const Read &read) {
        // A point of more than this terminal, as stored: out of touch is told after a restart too,
        // before another terminal is heard again.
        if (ContactWatch *watch = self->m_contactWatch.load(); watch && read.others)
            watch->peerKnown();
        // Change messages were dropped before their senders' keys came: the back office has what they said.
        if (read.lost)
            Q_EMIT self->catchUpNeeded();
        // The reads run side by side on the pool: one begun before the rows changed may end after a later one.
        if (load != self->m_keyLoads)
            return;
        if (std::exchange(self->m_keyRefused, read.refused) != read.refused)
            Q_EMIT self->keyRefusedChanged();
    });
}

QString MqttSyncDBService::keyRefusedText()
{
    return tr("Бэк-офис закрепил за этим терминалом другой ключ: другие терминалы точки не принимают его "
              "заказы и оплаты. Сообщите администратору: владелец точки должен отозвать прежний ключ");
}

bool MqttSyncDBService::takeMessage(const MqttMessage &message)
{
    QString point;
    QString heartbeat;
    {
        QMutexLocker lock(&m_heartbeatFilterMutex);
        point = m_sharedPointTopic;
        heartbeat = m_sharedHeartbeatTopic;
    }
    // Still in flight from the topic of a point left behind, or none of the point's.
    if (point.isEmpty() || (message.topic != point && !message.topic.startsWith(point + QLatin1Char('/'))))
        return true;
    // Confirmations are for the back office's road; nobody here reads them.
    if (message.topic == point + QStringLiteral("/confirm"))
        return true;
    const bool isHeartbeat = message.topic == heartbeat;
    if (isHeartbeat && message.payload.size() > kHeartbeatBound) {
        MessageProof::logUnproven(QStringLiteral("a heartbeat of %1 bytes").arg(message.payload.size()), message.topic);
        return true;
    }
    QMutexLocker road(&m_road->mutex);
    take(m_proof->check(message.payload, !isHeartbeat, message.topic), message.topic, message.payload, isHeartbeat);
    return true;
}

void MqttSyncDBService::take(const MessageProof::Heard &heard, const QString &topic, const QByteArray &payload,
                             bool isHeartbeat)
{
    switch (heard.verdict) {
    case MessageProof::Verdict::Own:
        return;
    case MessageProof::Verdict::Unsigned:
        // The point's other devices (kitchen, packing and queue displays) sign nothing: their
        // heartbeats list them, and their change messages write what their kind is given alone.
        if (isHeartbeat) {
            const QJsonObject &beat = heard.plain;
            MqttDevice device = MqttDevice::fromJson(beat);
            if (device.type != QStringLiteral("terminal")) {
                device.isMaster = false;
                m_deviceModel.offer(device);
                m_devices.heard(beat);
                return;
            }
        } else if (takeDeviceChange(payload)) {
            return;
        }
        [[fallthrough]];
    case MessageProof::Verdict::Unproven:
        // Held, it is not dropped yet: judged again once its sender's key comes.
        if (!heard.held)
            MessageProof::logUnproven(heard.why, topic);
        if (!isHeartbeat)
            droppedChange(heard);
        return;
    case MessageProof::Verdict::Proven:
        break;
    }
    // The broker dropped some of the sender's change messages: the back office holds them.
    if (heard.missed)
        askCatchUp();
    const ProvenMessage &proven = *heard.proven;
    if (isHeartbeat) {
        const QJsonObject &beat = proven.object();
        heardPeer(beat);
        MqttDevice device = MqttDevice::fromJson(beat);
        // Listed as the main terminal on the back office's word, whatever the heartbeat says.
        device.isMaster = isMainSender(proven.from());
        m_deviceModel.offer(device);
        hearGeneralShift(proven);
        hearOfSelf(proven);
    } else {
        // A catch-up answer for this terminal: its own messages in it are proven here, off the GUI thread.
        QList<ProvenMessage> own;
        if (proven.object().value(kRowsOfKey).toString() == m_proof->self())
            own = ownMessages(proven);
        QMetaObject::invokeMethod(
            this, [this, proven, payload, own] { hearChange(proven, payload, own); }, Qt::QueuedConnection);
    }
}

QList<ProvenMessage> MqttSyncDBService::ownMessages(const ProvenMessage &answer) const
{
    const QJsonObject &object = answer.object();
    // An earlier peer's answer carries the rows as it holds them: nothing of them is this terminal's word.
    const QJsonObject content = object.value(QStringLiteral("content")).toObject();
    if (!content.isEmpty())
        ZT_LOG(QStringLiteral("the catch-up answer of %1 carries rows of %2 tables no seal of this terminal's "
                              "vouches for: none of them written")
                   .arg(answer.from())
                   .arg(content.size()),
               "ownMessages", Logger::Warning);
    QList<ProvenMessage> own;
    for (const QJsonValue &sealed : object.value(kSealedKey).toArray()) {
        QString why;
        std::optional<ProvenMessage> message = m_proof->provenOwn(sealed.toString().toUtf8(), &why);
        if (message)
            own.append(*message);
        else
            ZT_LOG(QStringLiteral("a message of the catch-up answer of %1 not taken: %2").arg(answer.from(), why),
                   "ownMessages", Logger::Warning);
    }
    ZT_LOG(QStringLiteral("the catch-up answer of %1 gives back %2 of this terminal's own messages%3")
               .arg(answer.from())
               .arg(own.size())
               .arg(object.value(kLastKey).toBool() ? QStringLiteral(", the last") : QString()),
           "ownMessages", Logger::Info);
    return own;
}

bool MqttSyncDBService::takeDeviceChange(const QByteArray &payload)
{
    if (payload.size() > kDeviceChangeBound)
        return false;
    QJsonObject object = QJsonDocument::fromJson(payload).object();
    const QString from = object.value(QStringLiteral("from")).toString();
    const std::optional<DisplayRow> row =
        PointDevices::displayRow(m_devices.kindOf(from), from, object.value(QStringLiteral("content")).toObject());
    if (!row)
        return false;
    object.insert(QStringLiteral("content"), QJsonObject{{QStringLiteral("receipt_item"), row->lines()}});
    QMetaObject::invokeMethod(this, [this, object, row = *row] { hearDeviceChange(object, row); }, Qt::QueuedConnection);
    return true;
}

void MqttSyncDBService::droppedChange(const MessageProof::Heard &heard)
{
    // Heard before within its sender's session: what it says is here already.
    if (heard.repeat)
        return;
    if (ContactWatch *watch = m_contactWatch.load())
        watch->dropped(heard.from);
    // Dropped for want of its sender's key, it is asked for once the key comes.
    if (!heard.awaitsKey)
        askCatchUp();
}

void MqttSyncDBService::askCatchUp()
{
    // One at a time: a flood of dropped messages queues one request.
    if (m_catchUpQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_catchUpQueued.store(false);
            Q_EMIT catchUpNeeded();
        },
        Qt::QueuedConnection);
}

void MqttSyncDBService::heartbeatTimeout()
{
    // The terminal's uuid may have changed since: its own heartbeat is never listed.
    shareHeartbeatFilter();
    if (!isConnected() || m_pointTopic.isEmpty())
        return;
    const TermianlConfig terminal = m_env->terminalConfig.value();
    QJsonObject heartbeat{{QStringLiteral("from"), senderId()},
                          {QStringLiteral("type"), QStringLiteral("terminal")},
                          {QStringLiteral("uuid"), m_env->terminalUuid.value()},
                          {QStringLiteral("name"), terminal.terminal_name},
                          {QStringLiteral("is_master"), terminal.is_master}};
    // Added for peers to name the registers this terminal drives (a kkt row's terminal_user_id);
    // earlier readers pass it by.
    if (terminal.user_id > 0)
        heartbeat.insert(QStringLiteral("user_id"), terminal.user_id);
    // The point's terminals hear the open general shift even when the back
    // office lost it, and join it rather than open a second one.
    const Shift general = m_env->generalShift.value();
    if (general.isOpened() && general.type == Shift::GENERAL_TYPE)
        heartbeat.insert(kGeneralShiftKey, general.toJson());
    // What it last heard of each peer terminal, told back: a peer put back on a copy learns it
    // said more than its database holds.
    QJsonObject heard = m_proof->lastHeard(kHeardBound);
    {
        QMutexLocker lock(&m_heartbeatFilterMutex);
        for (auto it = heard.begin(); it != heard.end(); ++it) {
            if (const auto writes = m_heardWrites.constFind(it.key()); writes != m_heardWrites.cend()) {
                QJsonObject peer = it.value().toObject();
                peer.insert(kWritesKey, *writes);
                it.value() = peer;
            }
        }
    }
    if (!heard.isEmpty())
        heartbeat.insert(kHeardKey, heard);
    // On a copy: any peer that holds its rows sends them.
    if (m_restoredCopy && m_restoredCopy->catchingUp())
        heartbeat.insert(kCatchUpKey, true);
    send(heartbeatTopic(), heartbeat, m_heartbeatQos);
}

void MqttSyncDBService::heardPeer(const QJsonObject &heartbeat) const
{
    // A kitchen or queue display writes no orders: only a terminal's word counts. A heartbeat
    // keeps the terminal in touch; only rows bring it back.
    ContactWatch *watch = m_contactWatch.load();
    if (watch && heartbeat.value(QStringLiteral("type")).toString() == QStringLiteral("terminal"))
        watch->heartbeat();
}

bool MqttSyncDBService::isMainSender(const QString &from)
{
    QMutexLocker lock(&m_heartbeatFilterMutex);
    return !from.isEmpty() && from == m_sharedMainSender;
}

bool MqttSyncDBService::takesMainWord() const
{
    const QString main = m_env->pointConfig.value().main_terminal_uuid;
    return !main.isEmpty() && main != m_env->terminalUuid.value();
}

void MqttSyncDBService::hearGeneralShift(const ProvenMessage &heartbeat)
{
    const QJsonObject shift = heartbeat.object().value(kGeneralShiftKey).toObject();
    const QString &from = heartbeat.from();
    const QString uuid = shift.value(QStringLiteral("uuid")).toString();
    const qint64 updatedAt = shift.value(QStringLiteral("updated_at")).toInteger();
    const bool general = !uuid.isEmpty() && shift.value(QStringLiteral("type")).toString() == Shift::GENERAL_TYPE;
    // Who holds the point's shift, whether or not its row may be written here.
    if (ContactWatch *watch = m_contactWatch.load())
        watch->heardGeneralShift(from, general ? uuid : QString());
    if (!general)
        return;
    // Judged here first, on whichever thread: a shift stamped ahead of the clock costs the GUI nothing.
    if (const QString refused = HeardShiftJudge::implausibleTimes(shift, QDateTime::currentSecsSinceEpoch());
        !refused.isEmpty())
        return;
    // Heard every few seconds: applied once per version, as a change message of the shift.
    {
        QMutexLocker lock(&m_heartbeatFilterMutex);
        const qint64 now = m_heardClock.elapsed();
        const auto known = m_heardShifts.constFind(uuid);
        if (known != m_heardShifts.constEnd() && known->updatedAt >= updatedAt && now - known->heardAt < kHeardAgainMs)
            return;
        // A flood of made-up shifts cannot grow it without end, nor push out a real shift
        // heard a moment ago: the one heard longest ago makes room.
        if (known == m_heardShifts.constEnd() && m_heardShifts.size() >= kHeardShiftsBound) {
            auto oldest = m_heardShifts.begin();
            for (auto it = m_heardShifts.begin(); it != m_heardShifts.end(); ++it) {
                if (it->heardAt < oldest->heardAt)
                    oldest = it;
            }
            m_heardShifts.erase(oldest);
        }
        m_heardShifts.insert(uuid, {qMax(updatedAt, known == m_heardShifts.constEnd() ? updatedAt : known->updatedAt), now});
    }
    // Handed over in batches, one at a time: a flood of made-up shifts never queues ahead of the
    // peers' change messages, and the newest heard are the ones kept.
    {
        QMutexLocker lock(&m_heartbeatFilterMutex);
        m_heardPending.removeAll(uuid);
        m_heardPendingRows.insert(uuid, {shift, heartbeat, !from.isEmpty() && from == m_sharedMainSender});
        m_heardPending.append(uuid);
        while (m_heardPending.size() > kHeardBatchBound)
            m_heardPendingRows.remove(m_heardPending.takeFirst());
        if (m_heardBatchQueued)
            return;
        m_heardBatchQueued = true;
    }
    QMetaObject::invokeMethod(this, &MqttSyncDBService::applyHeardShifts, Qt::QueuedConnection);
}

void MqttSyncDBService::applyHeardShifts()
{
    // One message per sender, its shifts in its own name; the main terminal's word vouches for them.
    struct Said
    {
        ProvenMessage heartbeat;
        QJsonArray rows;
        bool main = false;
    };
    QList<Said> said;
    const bool mainWord = takesMainWord();
    {
        QMutexLocker lock(&m_heartbeatFilterMutex);
        for (const QString &uuid : std::as_const(m_heardPending)) {
            const PendingShift &pending = m_heardPendingRows.find(uuid).value();
            const QString &from = pending.heartbeat.from();
            const auto same = std::find_if(said.begin(), said.end(),
                                           [&](const Said &one) { return one.heartbeat.from() == from; });
            if (same == said.end())
                said.append({pending.heartbeat, QJsonArray{pending.row}, mainWord && pending.main});
            else
                same->rows.append(pending.row);
        }
        m_heardPending.clear();
        m_heardPendingRows.clear();
        if (said.isEmpty()) {
            m_heardBatchQueued = false;
            return;
        }
    }
    // Applied in the order queued: the last one's end is the batch's.
    VoidFuture last;
    for (const Said &one : std::as_const(said)) {
        last = m_updater.update(one.heartbeat.part({{QStringLiteral("from"), one.heartbeat.from()},
                                                    {QStringLiteral("content"),
                                                     QJsonObject{{QStringLiteral("shift"), one.rows}}}}),
                                one.main);
    }
    QPointer<MqttSyncDBService> guard(this);
    last.then(PoolWork::lastingContext(), [guard] {
        if (guard)
            guard->applyHeardShifts();
    });
}

void MqttSyncDBService::publish(const QList<Sync> &syncs)
{
    ZT_SCOPE("publish");
    // Without the point's topic too: the back-office exchange carries them, and the next connection
    // reads them from the queue.
    if (!m_env->mqttConfig.value().enabled || m_pointTopic.isEmpty()) {
        m_markTrusted = false;
        return;
    }
    {
        QMutexLocker lock(&m_pendingMutex);
        m_pending.append(syncs);
        if (m_pending.size() > heldChangesBound) {
            ZT_LOG(QStringLiteral("%1 changes held for the broker dropped; the back-office exchange carries them")
                       .arg(m_pending.size()),
                   "publish", Logger::Warning);
            m_pending.clear();
            m_markTrusted = false;
        }
    }
    // Off the broker they wait for the connection, which sends them at once; so they do while
    // what it missed is read.
    if (!isConnected() || m_resending)
        return;
    m_debounceTimer.start();
    if (!m_batchTimer.isActive())
        m_batchTimer.start();
}

void MqttSyncDBService::debouncePublish()
{
    ZT_SCOPE("debouncePublish");
    m_debounceTimer.stop();
    m_batchTimer.stop();
    // Lost on the way: kept for the connection to come. Kept too while what the connection
    // missed is read: it leaves first, and these with it.
    if (!isConnected() || m_resending)
        return;
    QList<Sync> taken;
    {
        QMutexLocker lock(&m_pendingMutex);
        taken.swap(m_pending);
    }
    if (m_pointTopic.isEmpty())
        return;
    sendChanges(taken);
}

void MqttSyncDBService::sendChanges(const QList<Sync> &syncs)
{
    const QList<QJsonObject> parts = contents(syncs, contentBound);
    // A batch of sent changes alone says nothing; it still tells the peers this terminal speaks.
    Unacknowledged batch;
    bool handedOver = true;
    for (const QJsonObject &part : parts.isEmpty() ? QList<QJsonObject>{QJsonObject()} : parts) {
        int message = 0;
        QJsonObject said{{QStringLiteral("content"), part}, {QStringLiteral("from"), senderId()}};
        // The money writes its database holds: its peers tell them back should it return to a copy.
        if (m_restoredCopy)
            said.insert(kWritesKey, m_restoredCopy->moneyWrites());
        handedOver = send(m_pointTopic, said, m_qos, &message) && handedOver;
        batch.messages.insert(message);
    }
    if (!m_markTrusted || syncs.isEmpty())
        return;
    // Refused by the client: the changes stay past the mark, and so does every later batch's,
    // for the next connection to send again.
    if (!handedOver) {
        m_markTrusted = false;
        return;
    }
    batch.uuids.reserve(syncs.size());
    for (const Sync &sync : syncs)
        batch.uuids.append(sync.uuid);
    m_unacknowledged.append(batch);
}

void MqttSyncDBService::delivered(int messageId)
{
    for (Unacknowledged &batch : m_unacknowledged)
        batch.messages.remove(messageId);
    // A change left on the broker once the broker has it, and every change queued before it.
    while (!m_unacknowledged.isEmpty() && m_unacknowledged.first().messages.isEmpty())
        markSent(m_unacknowledged.takeFirst().uuids);
}

void MqttSyncDBService::markSent(const QStringList &uuids)
{
    ++m_markWrites;
    AsyncSQLQuery::applyOnGuiThread(this, BrokerMark::sent(uuids), [](MqttSyncDBService *self, bool) {
        // A read of what was missed waits for the mark: what just left is not said again.
        if (--self->m_markWrites == 0 && std::exchange(self->m_readAfterMark, false) && self->m_resending)
            self->readMissed();
    });
}

void MqttSyncDBService::resendMissed()
{
    m_resending = true;
    // What is announced from now on waits in memory: only a change dropped unsent stops the mark.
    m_markTrusted = true;
    if (m_markWrites > 0)
        m_readAfterMark = true;
    else
        readMissed();
}

void MqttSyncDBService::readMissed()
{
    const quint64 read = ++m_resends;
    // A support instance's queue is not its own to say: it reads and writes none.
    const bool support = m_env->isSupportMode.value();
    if (support)
        m_markTrusted = false;
    AsyncSQLQuery::applyOnGuiThread(
        this, support ? QtFuture::makeReadyFuture(BrokerMark::Missed{{}, true}) : BrokerMark::missed(int(heldChangesBound)),
        [read](MqttSyncDBService *self, const BrokerMark::Missed &found) {
            if (read != self->m_resends || !self->isConnected())
                return;
            self->m_resending = false;
            self->m_debounceTimer.stop();
            self->m_batchTimer.stop();
            QList<Sync> taken;
            {
                QMutexLocker lock(&self->m_pendingMutex);
                taken.swap(self->m_pending);
            }
            // Announced after the read or before it, a change is said once, in the order queued.
            QSet<QString> held;
            for (const Sync &sync : std::as_const(found.rows))
                held.insert(sync.uuid);
            QList<Sync> said = found.rows;
            for (const Sync &sync : std::as_const(taken)) {
                if (!held.contains(sync.uuid))
                    said.append(sync);
            }
            if (!found.read)
                self->m_markTrusted = false;
            if (said.isEmpty() || self->m_pointTopic.isEmpty())
                return;
            ZT_LOG(QStringLiteral("mqtt connected: %1 changes read since the broker mark, %2 held")
                       .arg(found.rows.size())
                       .arg(taken.size()),
                   "readMissed", Logger::Info);
            self->sendChanges(said);
        });
}

namespace {
// One entry per entity, in the order first changed, its changes merged; sent changes left out.
QList<QPair<QString, QJsonObject>> entityRows(const QList<Sync> &syncs)
{
    QStringList order;
    QHash<QString, QPair<QString, QJsonObject>> entries;
    for (const Sync &sync : syncs) {
        if (sync.is_sync)
            continue;
        auto found = entries.find(sync.entity_uuid);
        if (found == entries.end()) {
            order.append(sync.entity_uuid);
            entries.insert(sync.entity_uuid, {sync.name, sync.body});
        } else {
            found->first = sync.name;
            found->second = MqttSyncDBService::mergeJsons(found->second, sync.body);
        }
    }
    QList<QPair<QString, QJsonObject>> rows;
    rows.reserve(order.size());
    for (const QString &entity : std::as_const(order))
        rows.append(entries.value(entity));
    return rows;
}

void addEntityRow(QJsonObject &content, const QString &table, const QJsonObject &row)
{
    QJsonArray rows = content.value(table).toArray();
    rows.append(row);
    content.insert(table, rows);
}
} // namespace

QJsonObject MqttSyncDBService::content(const QList<Sync> &syncs)
{
    QJsonObject content;
    for (const auto &[table, row] : entityRows(syncs))
        addEntityRow(content, table, row);
    return content;
}

QList<QJsonObject> MqttSyncDBService::contents(const QList<Sync> &syncs, qsizetype bound)
{
    QList<QJsonObject> parts;
    QJsonObject part;
    qsizetype size = 0;
    for (const auto &[table, row] : entityRows(syncs)) {
        // The row as it is written, its comma and its table's name and brackets once more at most.
        const qsizetype rowSize = QJsonDocument(row).toJson(QJsonDocument::Compact).size() + table.size() + 6;
        if (!part.isEmpty() && size + rowSize > bound) {
            parts.append(part);
            part = {};
            size = 0;
        }
        addEntityRow(part, table, row);
        size += rowSize;
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts;
}

QJsonObject MqttSyncDBService::mergeJsons(const QJsonObject &earlier, const QJsonObject &later)
{
    QJsonObject merged = earlier;
    for (auto it = later.constBegin(); it != later.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

void MqttSyncDBService::hearChange(const ProvenMessage &message, const QByteArray &payload,
                                   const QList<ProvenMessage> &own)
{
    ZT_SCOPE("hearChange");
    // A change message comes from a terminal, whatever else speaks on the point.
    if (ContactWatch *watch = m_contactWatch.load())
        watch->heard(message.from());
    confirm(message.object());
    // A peer's answer to a catch-up of a terminal's own rows: this terminal's, or nobody's news here.
    if (message.object().contains(kRowsOfKey)) {
        if (message.object().value(kRowsOfKey).toString() == senderId())
            takeOwnRows(message, own);
        return;
    }
    const qint64 writes = message.object().value(kWritesKey).toInteger(-1);
    if (message.object().value(QStringLiteral("content")).toObject().isEmpty()) {
        if (writes >= 0) {
            heardWrites(message.from(), writes);
            // Nothing for the back office, yet its sender's own word on its money writes, should it
            // be put back on a copy and ask for its messages.
            if (!m_env->isSupportMode.value())
                RelayedMessages::keep(message.from(), payload, false);
        }
        return;
    }
    // Passed on whole to the back office, whatever this terminal makes of its rows: its sender may
    // never reach the back office itself. A support instance's queue is not its own.
    if (!m_env->isSupportMode.value())
        RelayedMessages::keep(message.from(), payload);
    VoidFuture stored = m_updater.update(message, takesMainWord() && isMainSender(message.from()));
    // Its money writes count once its rows are stored here: a catch-up answer holds them.
    if (writes >= 0) {
        stored.then(this, [this, from = message.from(), writes] { heardWrites(from, writes); });
    }
}

void MqttSyncDBService::heardWrites(const QString &from, qint64 writes)
{
    if (!from.startsWith(m_senderPrefix))
        return;
    const QString uuid = from.mid(m_senderPrefix.size());
    {
        QMutexLocker lock(&m_heartbeatFilterMutex);
        qint64 &known = m_heardWrites[uuid];
        if (known >= writes)
            return;
        known = writes;
    }
    // Kept in point.db: told back after this terminal's restart too. A later, lower count never
    // lands over a higher one, whatever order the writes end in.
    PoolWork::run(QThreadPool::globalInstance(), [key = kHeardWritesPrefix + uuid, writes] {
        QSqlQuery query(ThreadStorage::instance()->database());
        query.prepare(QStringLiteral("INSERT INTO config (key, value, updated_at) SELECT ?, ?, ? WHERE NOT EXISTS "
                                     "(SELECT 1 FROM config WHERE key = ? AND CAST(value AS INTEGER) >= ?)"));
        query.addBindValue(key);
        query.addBindValue(QString::number(writes));
        query.addBindValue(QDateTime::currentSecsSinceEpoch());
        query.addBindValue(key);
        query.addBindValue(writes);
        if (!query.exec())
            ZT_LOG(QStringLiteral("the money writes heard of a peer are not kept: %1").arg(query.lastError().text()),
                   "heardWrites", Logger::Warning);
    });
}

void MqttSyncDBService::loadHeardWrites()
{
    const QFuture<QHash<QString, qint64>> kept = PoolWork::run(QThreadPool::globalInstance(), [] {
        QHash<QString, qint64> found;
        QSqlQuery query(ThreadStorage::instance()->database());
        query.prepare(QStringLiteral("SELECT key, value FROM config WHERE key LIKE ?"));
        query.addBindValue(kHeardWritesPrefix + QLatin1Char('%'));
        if (!query.exec())
            return found;
        while (query.next())
            found.insert(query.value(0).toString().mid(kHeardWritesPrefix.size()), query.value(1).toLongLong());
        return found;
    });
    AsyncSQLQuery::applyOnGuiThread(this, kept, [](MqttSyncDBService *self, const QHash<QString, qint64> &found) {
        QMutexLocker lock(&self->m_heartbeatFilterMutex);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            qint64 &known = self->m_heardWrites[it.key()];
            known = std::max(known, it.value());
        }
    });
}

void MqttSyncDBService::setRestoredCopy(RestoredCopy *copy)
{
    m_restoredCopy = copy;
    // Found on a copy: it asks its peers for its rows at once, not at the next heartbeat.
    connect(copy, &RestoredCopy::catchingUpChanged, this, &MqttSyncDBService::heartbeatTimeout, Qt::QueuedConnection);
}

void MqttSyncDBService::hearOfSelf(const ProvenMessage &heartbeat)
{
    QString self;
    {
        QMutexLocker lock(&m_heartbeatFilterMutex);
        self = m_sharedSenderId;
    }
    const QJsonObject &beat = heartbeat.object();
    const QJsonObject ofSelf = beat.value(kHeardKey).toObject().value(self.mid(m_senderPrefix.size())).toObject();
    if (m_restoredCopy && ofSelf.contains(kWritesKey))
        m_restoredCopy->peerHeard(heartbeat.from(), ofSelf.value(kWritesKey).toInteger());
    if (beat.value(kCatchUpKey).toBool() && heartbeat.from() != self)
        QMetaObject::invokeMethod(this, [this, from = heartbeat.from()] { answerCatchUp(from); }, Qt::QueuedConnection);
}

void MqttSyncDBService::answerCatchUp(const QString &requester)
{
    if (!isConnected() || m_pointTopic.isEmpty() || m_env->isSupportMode.value() || !requester.startsWith(m_senderPrefix))
        return;
    const qint64 now = m_heardClock.elapsed();
    if (const auto last = m_catchUpsAnswered.constFind(requester);
        last != m_catchUpsAnswered.cend() && now - *last < catchUpAnswerEveryMs)
        return;
    m_catchUpsAnswered.insert(requester, now);
    // Read on the pool: the requester's own messages as heard here, kept for the back office.
    const QFuture<QList<QByteArray>> kept = PoolWork::run(QThreadPool::globalInstance(), [requester] {
        return RelayedMessages::of(requester, catchUpBytes);
    });
    AsyncSQLQuery::applyOnGuiThread(this, kept, [requester](MqttSyncDBService *self, const QList<QByteArray> &messages) {
        if (!self->isConnected() || self->m_pointTopic.isEmpty())
            return;
        // Each text as it is written inside the answer, escaped, and its comma.
        QList<QJsonArray> parts;
        qsizetype size = 0;
        qsizetype carried = 0;
        for (const QByteArray &message : messages) {
            const QJsonArray one{QString::fromUtf8(message)};
            const qsizetype written = QJsonDocument(one).toJson(QJsonDocument::Compact).size() - 1;
            if (written > contentBound) {
                ZT_LOG(QStringLiteral("a message of %1 of %2 bytes is too large for a catch-up answer: the back office has it")
                           .arg(requester)
                           .arg(message.size()),
                       "answerCatchUp", Logger::Warning);
                continue;
            }
            if (parts.isEmpty() || size + written > contentBound) {
                parts.append(QJsonArray());
                size = 0;
            }
            parts.last().append(one.first());
            size += written;
            ++carried;
        }
        if (parts.isEmpty())
            parts.append(QJsonArray());
        ZT_LOG(QStringLiteral("the catch-up of %1 answered: %2 of its messages in %3 answers").arg(requester).arg(carried).arg(parts.size()),
               "answerCatchUp", Logger::Info);
        for (qsizetype part = 0; part < parts.size(); ++part) {
            // No rows of its own: an earlier reader takes nothing, and its last part tells no money
            // writes, so it waits for the back office.
            QJsonObject answer{{QStringLiteral("content"), QJsonObject()},
                               {QStringLiteral("from"), self->senderId()},
                               {kRowsOfKey, requester},
                               {kSealedKey, parts.at(part)}};
            if (part == parts.size() - 1)
                answer.insert(kLastKey, true);
            self->send(self->m_pointTopic, answer, self->m_qos);
        }
    });
}

void MqttSyncDBService::takeOwnRows(const ProvenMessage &answer, const QList<ProvenMessage> &own)
{
    if (!m_restoredCopy || !m_restoredCopy->catchingUp())
        return;
    for (const ProvenMessage &message : own) {
        const qint64 writes = message.object().value(kWritesKey).toInteger(-1);
        ++m_ownRowsPending;
        m_updater.updateOwnRows(message, senderId())
            .then(this, [this, content = message.object().value(QStringLiteral("content")).toObject(), writes] {
                // Its own rows, lost with the copy's change queue: queued again for the back office.
                QList<OwnRow> rows;
                for (auto table = content.constBegin(); table != content.constEnd(); ++table) {
                    if (!MqttEntitiesUpdater::tables().contains(table.key()))
                        continue;
                    for (const QJsonValue &row : table.value().toArray()) {
                        const QJsonObject body = row.toObject();
                        rows.append({body.value(QStringLiteral("uuid")).toString(), table.key(), body});
                    }
                }
                if (!rows.isEmpty())
                    m_env->syncModel.insert(rows);
                m_ownWritesBack = std::max(m_ownWritesBack, writes);
                if (--m_ownRowsPending == 0 && !m_ownRowsAnswerer.isEmpty())
                    ownRowsBack();
            });
    }
    if (!answer.object().value(kLastKey).toBool())
        return;
    m_ownRowsAnswerer = answer.from();
    if (m_ownRowsPending == 0)
        ownRowsBack();
}

void MqttSyncDBService::ownRowsBack()
{
    // The money writes its own messages told, never a peer's word: what it said is back as far as they go.
    const QString from = std::exchange(m_ownRowsAnswerer, QString());
    m_restoredCopy->rowsBack(from, std::max<qint64>(m_ownWritesBack, 0));
}

void MqttSyncDBService::hearDeviceChange(const QJsonObject &object, const DisplayRow &row)
{
    ZT_SCOPE("hearDeviceChange");
    // Confirmed as a terminal's is; a display's word keeps nobody in touch.
    confirm(object);
    m_updater.updateFromDevice(row);
}

void MqttSyncDBService::confirm(const QJsonObject &object)
{
    if (m_env->terminalConfig.value().is_master)
        send(confirmTopic(),
             {{QStringLiteral("from"), senderId()},
              {QStringLiteral("message_uuid"), object.value(QStringLiteral("message_uuid")).toString()}},
             m_qos);
}

bool MqttSyncDBService::send(const QString &topic, const QJsonObject &object, int qos, int *messageId)
{
    // Only a change message counts as one: a heartbeat or confirmation lost on the way misses nothing.
    const bool change = topic == m_pointTopic;
    return m_client.publish(topic, m_proof->seal(object, change), qos, false, messageId);
}
