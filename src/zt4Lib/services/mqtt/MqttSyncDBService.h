#pragma once

#include "MqttClient.h"
#include "MqttDeviceModel.h"
#include "PointDevices.h"
#include "MqttEntitiesUpdater.h"
#include "MessageProof.h"

#include "core/IService.h"
#include "records/Sync.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class AppEnv;
class ContactWatch;
class LogicService;
class RestoredCopy;

// The exchange between the terminals of a point over the back office's MQTT
// broker: local changes leave in debounced batches on the point topic, peers'
// changes are applied here, heartbeats list the point's devices and a master
// terminal confirms each change message. Lives on the GUI thread.
//
// Nothing said while a terminal is off the broker is lost to it: the terminal
// connects under its sender id with a lasting session, so the broker keeps the
// change messages for it and hands them over when it is back; when the broker
// no longer holds the session (its first connection, a broker restarted) or the
// link was lost unasked (the session taken by another client, a queue past its
// bound), the back-office exchange is asked to catch up at once, and links lost
// again and again are told to the cashier. A support instance connects under an
// id of its own, with no lasting session. Its own changes made
// while off the broker wait in memory and leave once it is back; so do those made
// in a start that never reached it (BrokerMark), read from the change queue, each
// entity's changes merged into one row: a new one whole. Heartbeats go
// without acknowledgement (quality of service 0): a stale one is worth nothing
// and would crowd the change messages out of the broker's bounded queue.
//
// The broker's login is no proof: every message is sealed by its sender's own
// key (MessageProof, one member more of the plain JSON object every device of
// the point reads) and judged on the broker client's network thread, bounded
// before it is parsed and proven before any database work; what proves nothing
// is dropped there and logged as unproven. A gap in a sender's change messages
// asks for a catch-up; a change message dropped puts the terminal out of touch
// (ContactWatch) and asks for one too, at once or, dropped before its sender's
// key was read or carried, once the key comes. A change message heard before its
// sender's key is held instead (MessageProof) and, once the key comes, taken down
// the same road as a message just heard, in its turn. The point's main terminal is the
// one the back office's point configuration names ("main_terminal_uuid"), never
// what a heartbeat says of itself: on a terminal that is not the main one, its
// proven word alone vouches for the general shift it names, so the shift is held
// without the back office (HeardShiftJudge).
class MqttSyncDBService : public IService
{
    Q_OBJECT
    Q_PROPERTY(MqttDeviceModel *deviceModel READ deviceModel CONSTANT FINAL)
    Q_PROPERTY(bool keyRefused READ keyRefused NOTIFY keyRefusedChanged FINAL)
    Q_PROPERTY(QString keyRefusedText READ keyRefusedText CONSTANT FINAL)
public:
    MqttSyncDBService(AppEnv *env, LogicService *logic, QObject *parent = nullptr);
    ~MqttSyncDBService() override;

    bool isConnected() const;
    MqttDeviceModel *deviceModel() { return &m_deviceModel; }
    MqttEntitiesUpdater *updater() { return &m_updater; }
    // Told of every peer terminal heard; called on the broker client's thread too.
    void setContactWatch(ContactWatch *watch) { m_contactWatch.store(watch); }
    // Told what peers heard of this terminal, asked for its own rows while it runs on a copy, and
    // handed them; called on the GUI thread before run().
    void setRestoredCopy(RestoredCopy *copy);
    // The catch-up of a terminal's own rows a peer answers: that terminal's own change messages as heard
    // here, their seals in them, the latest this many bytes of them.
    static constexpr qint64 catchUpBytes = 64 * 1024 * 1024;
    // A peer answers one terminal's catch-up at most this often.
    static constexpr qint64 catchUpAnswerEveryMs = 10000;

    // "tr-" and the terminal uuid.
    QString senderId() const;
    // The point's keys the back office carried, this terminal's own among them.
    int knownKeys() const { return m_proof->keyCount(); }
    // The back office hands on another key as this terminal's: another key was bound to it first,
    // so the point's terminals take none of its messages until the owner retires that key.
    bool keyRefused() const { return m_keyRefused; }
    // What the cashier reads meanwhile.
    static QString keyRefusedText();
    // Empty until the point's id is known.
    QString pointTopic() const { return m_pointTopic; }

    // The later change wins key by key; keys it lacks keep their earlier values.
    static QJsonObject mergeJsons(const QJsonObject &earlier, const QJsonObject &later);
    // The content of one change message for a batch of queued changes: one
    // row per entity, in the order first changed, its changes merged; sent
    // changes left out.
    static QJsonObject content(const QList<Sync> &syncs);
    // The same split into contents of at most `bound` bytes of rows each, an entity's row whole in
    // one of them (a row larger than the bound alone in its own); none for nothing to say.
    static QList<QJsonObject> contents(const QList<Sync> &syncs, qsizetype bound);
    // What one change message's rows may hold: the bound of a message, less room for the rest of it.
    static constexpr qsizetype contentBound = MessageProof::messageBound - 64 * 1024;

    // Shortened by tests.
    void setHeartbeatInterval(int ms) { m_heartbeatTimer.setInterval(ms); }
    void setDebounceInterval(int ms) { m_debounceTimer.setInterval(ms); }
    void setLongestBatchInterval(int ms) { m_batchTimer.setInterval(ms); }

    // Changes held while off the broker; past it they are dropped (the back office carries them).
    static constexpr qsizetype heldChangesBound = 20000;
    // What the cashier reads when the link to the broker is lost unasked again and again.
    static QString lostLinksText();

Q_SIGNALS:
    void connectedChanged();
    void needHttpSync(const QJsonObject &body, const QString &tableName);
    void generalShiftOpen();
    void generealShiftClose();
    // Connected without the session the broker kept, or again after a link lost unasked, or
    // a change message dropped for want of its sender's key: what peers said meanwhile may
    // not be coming, the back-office exchange has it.
    void catchUpNeeded();
    void keyRefusedChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;
    // The back-office exchange wrote a table: its config rows hand the point's keys on.
    void tableSynced(const QString &table);

private Q_SLOTS:
    void publish(const QList<Sync> &syncs);
    void debouncePublish();
    // GUI thread: a proven change message of a peer, and its bytes as heard (its seal in them); of a
    // catch-up answer for this terminal, `own`: its own messages in it, proven.
    void hearChange(const ProvenMessage &message, const QByteArray &payload, const QList<ProvenMessage> &own);
    // GUI thread: what a display's unsigned change message may write (PointDevices), confirmed alike.
    void hearDeviceChange(const QJsonObject &object, const DisplayRow &row);
    // The point's keys from the config rows the back-office exchange wrote.
    void loadKeys();
    void tryConnectMqtt();
    void mqttStateChanged();
    void heartbeatTimeout();
    void restart();
    // The point's id or the domain changed: the topics follow, subscribed and announced again.
    void pointChanged();

private:
    // Empty while the point's id is unknown: nothing is sent or heard then.
    QString knownPointTopic() const;
    QString heartbeatTopic() const { return m_pointTopic + QStringLiteral("/heartbeat"); }
    QString confirmTopic() const { return m_pointTopic + QStringLiteral("/confirm"); }
    // False when the client refused it; `messageId` gets its id for MqttClient::delivered().
    bool send(const QString &topic, const QJsonObject &object, int qos, int *messageId = nullptr);
    // Change messages of these changes, each under the bound; the broker mark follows when trusted,
    // once the broker has taken every message of the batch and of the batches before it.
    void sendChanges(const QList<Sync> &syncs);
    void delivered(int messageId);
    // The broker mark moves up to the newest of these queue rows.
    void markSent(const QStringList &uuids);
    // Connected: what this terminal changed since the broker mark and is still queued for the back
    // office leaves first, with what waits in memory; live batches wait until it has.
    void resendMissed();
    // The read of it, once no write of the mark is on its way.
    void readMissed();
    // A connection ended that this terminal did not end: counted, and told when it comes again and again.
    void lostLink();
    // A terminal's heartbeat tells the contact watch the link to the point stands.
    void heardPeer(const QJsonObject &heartbeat) const;
    // A peer's heartbeat names its open general shift: stored as its change message would be,
    // once per version. Called on either thread; the update itself runs on the GUI thread.
    void hearGeneralShift(const ProvenMessage &heartbeat);
    // Whether the proven sender is the terminal the back office names the point's main one.
    bool isMainSender(const QString &from);
    // Whether the main terminal's word alone vouches for a general shift here: the back office
    // names another terminal the main one. GUI thread.
    bool takesMainWord() const;
    // On the network thread: every message is bounded, checked and parsed there, a heartbeat
    // offered to the device list, so that a flood costs the GUI thread next to nothing.
    bool takeMessage(const MqttMessage &message);
    // Any thread, on the road's mutex: a message judged, or held and judged again once its sender's key came.
    void take(const MessageProof::Heard &heard, const QString &topic, const QByteArray &payload, bool isHeartbeat);
    // Network thread: an unsigned change message, bounded and parsed here; answers whether a
    // device of the point sent something its kind may write, handed on to the GUI thread.
    bool takeDeviceChange(const QByteArray &payload);
    // Network thread: a change message dropped puts the terminal out of touch and asks what it said.
    void droppedChange(const MessageProof::Heard &heard);
    // Any thread: catchUpNeeded() on the GUI thread, once for a burst of asks.
    void askCatchUp();
    // The master terminal confirms each change message it hears.
    void confirm(const QJsonObject &object);
    // GUI thread: the heard shifts waiting, to the updater as one change message; again once it is applied.
    void applyHeardShifts();
    // What takeMessage compares with, copied from the GUI thread's state.
    void shareHeartbeatFilter();
    // Any thread: what a peer's heartbeat says it heard of this terminal, and whether it asks for its own rows.
    void hearOfSelf(const ProvenMessage &heartbeat);
    // GUI thread: the requester's (a sender id) own messages kept here, sent back to it in change messages.
    void answerCatchUp(const QString &requester);
    // Any thread: of a catch-up answer for this terminal, the messages its own key sealed; the rest logged.
    QList<ProvenMessage> ownMessages(const ProvenMessage &answer) const;
    // GUI thread: the money writes a peer's change message told, once its rows are stored here.
    void heardWrites(const QString &from, qint64 writes);
    // GUI thread: those kept in point.db, read once.
    void loadHeardWrites();
    // GUI thread: a peer's answer to this terminal's catch-up: the rows of its own messages in it
    // (`own`, proven with its own key), stored and queued again for the back office.
    void takeOwnRows(const ProvenMessage &answer, const QList<ProvenMessage> &own);
    // GUI thread: the copy told what its own messages given back hold.
    void ownRowsBack();

    LogicService *m_logic;
    const QString m_senderPrefix = QStringLiteral("tr-");
    AppEnv *m_env;
    MqttClient m_client;
    QString m_filter;
    QString m_pointTopic;
    const int m_qos = 1;
    const int m_heartbeatQos = 0;
    QTimer m_reconnectTimer;
    QTimer m_heartbeatTimer;
    MqttDeviceModel m_deviceModel;
    QList<Sync> m_pending;
    QMutex m_pendingMutex;
    QTimer m_debounceTimer;
    // Started with a batch's first change: a burst that never pauses still leaves, and its
    // changes are not all held in memory meanwhile.
    QTimer m_batchTimer;
    MqttEntitiesUpdater m_updater;
    QMutex m_heartbeatFilterMutex;
    QString m_sharedHeartbeatTopic;
    QString m_sharedSenderId;
    QString m_sharedPointTopic;
    // Shared with the pool's reads of the keys.
    std::shared_ptr<MessageProof> m_proof = std::make_shared<MessageProof>();
    // One message at a time down the road from the broker, held ones judged again among them: what
    // was heard first is handed on first. Shared with the pool's reads of the keys, which may end
    // after the service: its destructor clears `service` under the mutex.
    struct Road
    {
        QMutex mutex;
        MqttSyncDBService *service = nullptr;
    };
    std::shared_ptr<Road> m_road = std::make_shared<Road>();
    std::atomic<ContactWatch *> m_contactWatch{nullptr};
    RestoredCopy *m_restoredCopy = nullptr;
    // The money writes each peer terminal's stored change messages told (under m_heartbeatFilterMutex);
    // its heartbeat tells them back.
    QHash<QString, qint64> m_heardWrites;
    // When each requester's catch-up was last answered (m_heardClock's time; GUI thread).
    QHash<QString, qint64> m_catchUpsAnswered;
    // GUI thread: the most money writes this terminal's own messages, given back by its peers, told once
    // stored; those still to be stored, and the peer whose last answer waits for them.
    qint64 m_ownWritesBack = -1;
    int m_ownRowsPending = 0;
    QString m_ownRowsAnswerer;
    std::atomic<bool> m_catchUpQueued{false};
    // Each peer's general shift already handed to the updater: its version and when (under the mutex).
    struct HeardShift
    {
        qint64 updatedAt = 0;
        qint64 heardAt = 0;
    };
    QHash<QString, HeardShift> m_heardShifts;
    QElapsedTimer m_heardClock;
    // Heard shifts not handed to the updater yet, oldest first, and whether a batch is on its way.
    QStringList m_heardPending;
    struct PendingShift
    {
        QJsonObject row;
        // The heartbeat that named it.
        ProvenMessage heartbeat;
        // Its sender is the point's main terminal.
        bool main = false;
    };
    QHash<QString, PendingShift> m_heardPendingRows;
    // The sender id of the point's main terminal as the back office names it (under the mutex).
    QString m_sharedMainSender;
    // The point's devices that are not terminals, as their heartbeats name them.
    PointDevices m_devices;
    bool m_heardBatchQueued = false;
    bool m_keyRefused = false;
    bool m_keysRead = false;
    // The reads of the keys asked for; only the last one's answer tells whether the key is refused.
    quint64 m_keyLoads = 0;
    // The changes past the broker mark are being read: batches wait for them.
    bool m_resending = false;
    // Counts the reads of the changes past the mark: an answer for a connection since lost is dropped.
    quint64 m_resends = 0;
    // Writes of the mark on their way, and whether a read waits for them.
    int m_markWrites = 0;
    bool m_readAfterMark = false;
    // Batches sent on this connection that the broker has not taken whole yet, in the order sent:
    // their messages' ids still unacknowledged and the batch's queue row uuids. A connection lost
    // drops them: their changes lie past the mark, and the next connection sends them again.
    struct Unacknowledged
    {
        QSet<int> messages;
        QStringList uuids;
    };
    QList<Unacknowledged> m_unacknowledged;
    // Every change announced since the mark was read is in memory or left: a batch the broker took
    // moves the mark. Changes dropped unsent (off the point, past the bound) leave it where it is.
    bool m_markTrusted = false;
    // The terminal itself ended the connection (stop()); reset by run().
    bool m_leaving = false;
    bool m_wasConnected = false;
    // A link lost unasked since the last connection.
    bool m_linkLost = false;
    // Connected once in this process.
    bool m_connectedBefore = false;
    // When links were lost unasked lately (m_heardClock's time).
    QList<qint64> m_lostLinks;
};
