#include "HttpSyncDBService.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "flows/ShiftFlowWork.h"
#include "records/Order.h"
#include "records/PinDigest.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"
#include "records/Shift.h"
#include "services/api/ZTAPI.h"
#include "services/api/ZTAPIException.h"
#include "services/env/ENVRepo.h"
#include "services/mqtt/MessageProof.h"
#include "services/received/PaidElsewhere.h"
#include "services/received/ReceivedAge.h"
#include "services/received/ReceivedRowWriter.h"
#include "services/received/ReceivedTables.h"
#include "services/restore/RestoredCopy.h"
#include "services/syncDB/RelayedMessages.h"
#include "services/syncDB/TerminalWrites.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QJsonDocument>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

namespace {

const QString kLastUpdateKey = QStringLiteral("last_update");
const QString kUserTable = QStringLiteral("user_general");
const QString kPinColumn = QStringLiteral("pin");
const QString kUuidColumn = QStringLiteral("uuid");
const QString kUpdatedAt = QStringLiteral("updated_at");
// The peers' messages one exchange passes on at most, in bytes (one larger goes alone).
constexpr qsizetype kRelayedBound = 4 * 1024 * 1024;

// Whole numbers within the 64-bit range; anything else is no whole number.
bool wholeNumber(double value, qint64 *out)
{
    if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) >= 9.2e18)
        return false;
    *out = qint64(value);
    return true;
}

// The terminal's digests of the codes the exchange has met in this process. Every answer repeats
// the rows of the interval before it, so each user changed lately comes again and again; digesting
// each of their codes anew (about 15 ms of a core apiece, on the point's two) gave the same value.
// Known by a keyed hash, the key made at start and never kept: no code is held as it is.
class KnownDigests
{
public:
    QString digest(const QString &pin)
    {
        const QByteArray known = QMessageAuthenticationCode::hash(pin.toUtf8(), m_key, QCryptographicHash::Sha256);
        {
            QMutexLocker lock(&m_mutex);
            const auto found = m_digests.constFind(known);
            if (found != m_digests.cend())
                return *found;
        }
        const QString digest = PinDigest::digest(pin);
        QMutexLocker lock(&m_mutex);
        // A point has some dozens of users: a bound that is never reached keeps it small all the same.
        if (m_digests.size() >= kBound)
            m_digests.clear();
        m_digests.insert(known, digest);
        return digest;
    }

private:
    static constexpr qsizetype kBound = 1000;
    const QByteArray m_key = [] {
        QByteArray key(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(key.data()), key.size() / 4);
        return key;
    }();
    QMutex m_mutex;
    QHash<QByteArray, QString> m_digests;
};

// The terminal never stores a PIN itself, only its digest; a PIN sent as a
// number is the same code as its digits.
QVariant storedValue(const QString &table, const QString &column, const QJsonValue &value)
{
    if (column == kPinColumn && table == kUserTable && (value.isString() || value.isDouble())) {
        const QString pin = HttpSyncDBService::columnValue(value).toString();
        if (!pin.isEmpty() && !PinDigest::isDigest(pin)) {
            static KnownDigests known;
            return known.digest(pin);
        }
    }
    return HttpSyncDBService::columnValue(value);
}

// The rows of the table with a change of this terminal still waiting in the
// queue, but for the changes the exchange carried: the answer already holds those.
QSet<QString> rowsWithWaitingChanges(QSqlDatabase &db, const QString &table, const QSet<QString> &carried)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT uuid, entity_uuid FROM sync WHERE is_sync = 0 AND name = ?")))
        throw DBException(query.lastError());
    query.addBindValue(table);
    if (!query.exec())
        throw DBException(query.lastError());
    QSet<QString> waiting;
    while (query.next()) {
        if (!carried.contains(query.value(0).toString()))
            waiting.insert(query.value(1).toString());
    }
    return waiting;
}

// PINs digested before the write lock is taken: each takes about 15 ms.
QJsonArray withPinDigests(const QString &table, QJsonArray rows)
{
    if (table != kUserTable)
        return rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        const QJsonValue pin = row.value(kPinColumn);
        if (!pin.isString() && !pin.isDouble())
            continue;
        row.insert(kPinColumn, storedValue(table, kPinColumn, pin).toString());
        rows.replace(i, row);
    }
    return rows;
}

} // namespace

HttpSyncDBService::HttpSyncDBService(ZTAPI *api, AppEnv *env, QObject *parent)
    : IService(parent), m_api(api), m_env(env), m_followUp(env)
{
    // After an answer's commit: what its rows told the cashier, a general shift it carried closed,
    // and each table it changed, for the views' followers.
    connect(&m_followUp, &ReceivedFollowUp::told, this,
            [this](const QString &text) { Q_EMIT push(PushType::Attention, text, true); });
    connect(&m_followUp, &ReceivedFollowUp::closeCarried, this, &HttpSyncDBService::generalShiftCloseCarried);
    connect(&m_followUp, &ReceivedFollowUp::tableWritten, this, &HttpSyncDBService::tableSynced);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] { update(); });
    connect(&m_env->isOnline, &PrivateEnvVariable::changed, this, [this] {
        if (!m_stopped)
            run();
    });
    connect(&m_env->syncConfig, &PrivateEnvVariable::changed, this, &HttpSyncDBService::followInterval);
}

HttpSyncDBService::~HttpSyncDBService()
{
    m_syncTimer.stop();
    // The task uses this service and the environment to its end.
    m_currentSync.waitForFinished();
}

const QStringList &HttpSyncDBService::syncTables()
{
    static const QStringList tables = [] {
        QStringList names{
            QStringLiteral("acquiring"),
            QStringLiteral("barcode"),
            QStringLiteral("client"),
            QStringLiteral("config"),
            QStringLiteral("department"),
            QStringLiteral("discount"),
            QStringLiteral("discount_step"),
            QStringLiteral("finance_category"),
            QStringLiteral("hall"),
            QStringLiteral("keg"),
            QStringLiteral("keg_action"),
            QStringLiteral("kkt"),
            QStringLiteral("kkt_payment_object"),
            QStringLiteral("legal_entity"),
            QStringLiteral("menu"),
            QStringLiteral("menu_category"),
            QStringLiteral("nomenclature"),
            QStringLiteral("order"),
            QStringLiteral("order_screen_app"),
            QStringLiteral("order_status"),
            QStringLiteral("payment_type"),
            QStringLiteral("printer"),
            QStringLiteral("promo_image"),
            QStringLiteral("receipt"),
            QStringLiteral("receipt_fiscal"),
            QStringLiteral("receipt_item"),
            QStringLiteral("receipt_item_recipe_change"),
            QStringLiteral("receipt_payment"),
            QStringLiteral("recipe"),
            QStringLiteral("recipe_change"),
            QStringLiteral("recipe_change_group"),
            QStringLiteral("recipe_change_group_rule"),
            QStringLiteral("recipe_change_to"),
            QStringLiteral("recipe_change_to_size"),
            QStringLiteral("recipe_item"),
            QStringLiteral("recipe_size"),
            QStringLiteral("scale"),
            QStringLiteral("scanner"),
            QStringLiteral("shift"),
            QStringLiteral("shift_amount"),
            QStringLiteral("shift_transaction"),
            QStringLiteral("table"),
            QStringLiteral("tap"),
            QStringLiteral("user_general"),
        };
        // Code-unit order, the order of asking and of writing.
        std::sort(names.begin(), names.end());
        return names;
    }();
    return tables;
}

int HttpSyncDBService::interval() const
{
    const int ms = m_env->syncConfig.value().http_sync_ms;
    // No pause at all would run exchanges back to back.
    return ms > 0 ? ms : defaultIntervalMs;
}

void HttpSyncDBService::run()
{
    ZT_SCOPE("HttpSyncDBService::run");
    m_stopped = false;
    if (!m_env->isOnline.value()) {
        m_syncTimer.stop();
        reportOffline();
        return;
    }
    if (m_syncTimer.isActive())
        return;
    update();
    m_syncTimer.start(interval());
}

void HttpSyncDBService::followInterval()
{
    // The timer is armed before the first exchange brings the configuration: without this the
    // default period would stay in force while the end of each exchange tells the configured one.
    const int ms = interval();
    if (!m_syncTimer.isActive() || m_syncTimer.interval() == ms)
        return;
    m_syncTimer.start(ms);
    Q_EMIT intervalChanged(ms);
}

void HttpSyncDBService::stop()
{
    ZT_SCOPE("HttpSyncDBService::stop");
    // Until run() again (the next domain login): neither the timer, a catch-up, the sync
    // button nor the network coming back starts an exchange into a database that was emptied.
    m_stopped = true;
    if (!m_firstSyncPending.exchange(true))
        Q_EMIT firstSyncPendingChanged();
    m_syncTimer.stop();
    m_currentSync.waitForFinished();
    // Started again (as after the device was registered anew), its key rides along again: the
    // binding it heard may have been retired meanwhile.
    m_keyCarriedFor.clear();
}

VoidFuture HttpSyncDBService::update()
{
    if (!m_currentSync.isFinished())
        return m_currentSync;
    // A promise of its own rather than the task's future: waiting for it
    // (stop, quitting) never pulls the exchange onto the waiting GUI thread.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_currentSync = promise->future();
    // The catch-ups asked for before this exchange starts are the ones it answers.
    m_exchangeCatchUp = m_catchUpAsked;
    QThreadPool::globalInstance()->start([this, promise, hold = PoolWork::Hold()] {
        m_backlog = false;
        exchange();
        hold.wait();
        // Asked for before the end is told: this object stays until then.
        if (m_backlog)
            QMetaObject::invokeMethod(this, &HttpSyncDBService::drainBacklog, Qt::QueuedConnection);
        promise->finish();
    });
    return m_currentSync;
}

void HttpSyncDBService::drainBacklog()
{
    // Only while exchanges run on the timer: stopped or offline, the backlog waits.
    if (!m_syncTimer.isActive())
        return;
    if (!m_currentSync.isFinished()) {
        QTimer::singleShot(0, this, &HttpSyncDBService::drainBacklog);
        return;
    }
    m_syncTimer.start(interval());
    update();
}

void HttpSyncDBService::catchUp()
{
    ++m_catchUpAsked;
    drainBacklog();
}

void HttpSyncDBService::tellCaughtUp()
{
    const quint64 answered = m_exchangeCatchUp;
    // On the GUI thread, where catch-ups are asked for: one asked after this exchange started
    // waits for the next.
    QMetaObject::invokeMethod(this, [this, answered] {
        if (answered == m_catchUpAsked && answered != m_caughtUp) {
            m_caughtUp = answered;
            Q_EMIT caughtUp();
        }
    });
}

VoidFuture HttpSyncDBService::manualSync()
{
    ZT_SCOPE("manualSync");
    if (m_stopped || !m_env->isOnline.value())
        return QtFuture::makeReadyFuture();
    m_syncTimer.stop();
    update().waitForFinished();
    m_syncTimer.start(interval());
    return QtFuture::makeReadyFuture();
}

void HttpSyncDBService::releaseStartUp()
{
    if (m_firstSyncPending.exchange(false)) {
        Q_EMIT firstSyncPendingChanged();
        Q_EMIT firstSyncFinished();
    }
}

void HttpSyncDBService::reportOffline()
{
    releaseStartUp();
    Q_EMIT syncFinished();
}

qint64 HttpSyncDBService::lastExchangeTime() const
{
    const qint64 answered = m_answeredTime.load();
    return answered ? answered : m_env->lastUpdate.value();
}

void HttpSyncDBService::keepExchangeTime(qint64 timestamp)
{
    // The next exchange reads it from here until the environment, written on
    // its own thread, holds it.
    m_answeredTime = timestamp;
    QMetaObject::invokeMethod(this, [this, timestamp] {
        m_env->lastUpdate.set(timestamp);
        qint64 expected = timestamp;
        m_answeredTime.compare_exchange_strong(expected, 0);
    });
}

qint64 HttpSyncDBService::windowStart(qint64 now) const
{
    qint64 last = lastExchangeTime();
    // A time kept from far ahead of this clock would hide every row changed
    // before it: everything is asked for again.
    if (last - now > clockTolerance)
        last = 0;
    return last - interval() / 1000;
}

bool HttpSyncDBService::isSyncAnswer(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("timestamp")).isDouble() || answer.value(QStringLiteral("tables")).isObject();
}

void HttpSyncDBService::exchange()
{
    ZT_SCOPE("sync");
    const SyncConfig config = m_env->syncConfig.value();
    if (!config.enabled) {
        // Switched off: reported as finished without a request, so start-up goes on.
        reportOffline();
        return;
    }
    try {
        sendAndApply(config);
    } catch (const ZTAPIException &e) {
        failed(e, true);
    } catch (const AppException &e) {
        failed(e, false);
    } catch (const std::exception &e) {
        Logger::debugInfo(QString::fromLocal8Bit(e.what()), ZT_FILE, "sync", __LINE__, Logger::Warning);
        failed(AppException(), false);
    } catch (...) {
        failed(AppException(), false);
    }
}

void HttpSyncDBService::sendAndApply(const SyncConfig &config)
{
    SyncModel &queue = m_env->syncModel;

    // Local changes first, then the merged changes of the peers, each table's
    // in the order written; only what is read here is marked below.
    const QList<Sync> local = queue.unsyncEnities(config.rows_to_sent).result();
    QMap<QString, QJsonArray> arrays;
    QStringList localUuids;
    localUuids.reserve(local.size());
    // The newest time of each entity's local changes.
    QHash<QString, double> changedHere;
    for (const Sync &change : local) {
        localUuids << change.uuid;
        // Whatever put it in the queue (the service console), a row of the back office's own is
        // never sent: it is marked as sent with the rest.
        if (!TerminalWrites::sends(change.name, change.body)) {
            ZT_LOG(QStringLiteral("queued row of table %1 not sent: the table is the back office's").arg(change.name),
                   "sync", Logger::Warning);
            continue;
        }
        arrays[change.name].append(change.body);
        const double at = ReceivedAge::of(change.body.value(kUpdatedAt));
        const auto found = changedHere.find(change.entity_uuid);
        if (found == changedHere.end())
            changedHere.insert(change.entity_uuid, at);
        else
            *found = std::max(*found, at);
    }
    const QList<Sync> peer = queue.unsyncMqttEntities(config.rows_to_sent).result();
    QStringList peerUuids;
    if (!peer.isEmpty()) {
        QSet<QString> seen;
        for (const Sync &change : peer) {
            if (!seen.contains(change.uuid)) {
                seen.insert(change.uuid);
                peerUuids << change.uuid;
            }
        }
        // A peer's row not newer than this terminal's own change of it was
        // heard before that change, which was made over it: it goes before
        // the local changes. After them it would undo the change where the
        // back office takes a paying request's rows whatever their age.
        QMap<QString, QJsonArray> heardBefore;
        for (const Sync &change : mergeSyncs(peer)) {
            if (!TerminalWrites::sends(change.name, change.body))
                continue;
            const auto here = changedHere.constFind(change.entity_uuid);
            const QJsonValue at = change.body.value(kUpdatedAt);
            if (here != changedHere.cend() && at.isDouble() && *here >= at.toDouble())
                heardBefore[change.name].append(change.body);
            else
                arrays[change.name].append(change.body);
        }
        for (auto it = heardBefore.cbegin(); it != heardBefore.cend(); ++it) {
            QJsonArray rows = it.value();
            for (const QJsonValue &row : std::as_const(arrays[it.key()]))
                rows.append(row);
            arrays[it.key()] = rows;
        }
    }
    // This terminal's key rides along until the back office hands it back bound to this terminal.
    const std::shared_ptr<TerminalKey> key = TerminalKey::ofDataFolder();
    const QString uuid = m_env->terminalUuid.value();
    if (key && m_keyCarriedFor != uuid)
        arrays[QStringLiteral("config")].append(MessageProof::keyRow(key->publicKey()));
    QJsonObject body;
    for (auto it = arrays.cbegin(); it != arrays.cend(); ++it)
        body.insert(it.key(), it.value());
    // The peers' messages heard here go whole, each its sender's word: a member of its own.
    const RelayedMessages::Carried relayed = RelayedMessages::unsent(kRelayedBound);
    if (!relayed.entries.isEmpty())
        body.insert(RelayedMessages::member, relayed.entries);

    if (!m_env->isOnline.value()) {
        reportOffline();
        throw AppException();
    }

    // A copy's last answer is older than what the terminal sent since: every row is asked for.
    const bool fromStart = m_restored && m_restored->asksFromStart();
    const qint64 after = fromStart ? -interval() / 1000 : windowStart(QDateTime::currentSecsSinceEpoch());
    const QJsonObject answer = m_api->requestSyncDB(body, after, syncTables()).result();
    if (!isSyncAnswer(answer)) {
        // Whatever answered, it was not the exchange: nothing is taken as sent.
        ZT_LOG(QStringLiteral("The back office's answer holds neither \"timestamp\" nor \"tables\""), "sync",
               Logger::Warning);
        throw AppException();
    }

    qint64 timestamp = 0;
    if (!wholeNumber(answer.value(QStringLiteral("timestamp")).toDouble(0), &timestamp))
        timestamp = 0;
    const QSet<QString> carried(localUuids.cbegin(), localUuids.cend());
    const QJsonObject tables = answer.value(QStringLiteral("tables")).toObject();
    const QJsonArray configRows = tables.value(QStringLiteral("config")).toArray();
    if (key && MessageProof::carriesKey(configRows, uuid, key->publicKey()))
        m_keyCarriedFor = uuid;
    else if (MessageProof::carriesKeyRowOf(configRows, uuid))
        // Another key handed on as this terminal's, or none once its owner retired the one bound:
        // its own rides along again, to be bound when it may.
        m_keyCarriedFor.clear();
    // The answer stored whole or not at all, by the road of received rows: a kill or a failure
    // half way leaves none of it, and the window stays for the next exchange to ask it again.
    storeAnswer(tables, carried);

    if (timestamp != 0) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // A time from far ahead would make every later exchange skip the rows
        // changed before it: the window stays where it was.
        if (timestamp - now > clockTolerance) {
            ZT_LOG(QStringLiteral("The back office's time %1 is ahead of this terminal's %2; the window stays")
                       .arg(timestamp)
                       .arg(now),
                   "sync", Logger::Warning);
        } else {
            if (timestamp != lastExchangeTime())
                keepExchangeTime(timestamp);
            ENVRepo::insertENV(kLastUpdateKey, timestamp);
        }
        if (std::llabs(now - timestamp) > clockTolerance) {
            // Russian whatever the machine's locale.
            const QLocale russian(QLocale::Russian, QLocale::Russia);
            static const QString kClockFormat = QStringLiteral("d MMMM yyyy HH:mm:ss");
            Q_EMIT error(tr("Неправильно установлено время!"),
                         tr("Действительное время: %1. На устройстве: %2")
                             .arg(russian.toString(QDateTime::fromSecsSinceEpoch(timestamp), kClockFormat),
                                  russian.toString(QDateTime::currentDateTime(), kClockFormat)));
        }
    }

    queue.synced(localUuids).waitForFinished();
    if (!peerUuids.isEmpty())
        queue.mqttSynced(peerUuids).waitForFinished();
    RelayedMessages::taken(relayed.seals);
    // A full share of either queue leaves more behind it.
    const int share = config.rows_to_sent;
    m_backlog = (share > 0 && (local.size() >= share || peer.size() >= share)) || relayed.more;
    if (m_restored)
        m_restored->exchanged(fromStart);

    Logger::debugInfo(QStringLiteral("sync finished"), ZT_FILE, "sync", __LINE__, Logger::Debug);
    Q_EMIT syncFinished();
    m_failedSyncCount = 0;
    releaseStartUp();
    Q_EMIT timeout(interval());
    tellCaughtUp();
}

void HttpSyncDBService::failed(const AppException &exception, bool backOfficeRefused)
{
    Logger::debugInfo(AsyncSQLQuery::failureText(exception), ZT_FILE, "sync", __LINE__, Logger::Warning);
    const QString text =
        tr("Не удалось синхронизировать данные: %1 \n %2").arg(exception.message(), exception.description());
    if (backOfficeRefused) {
        Q_EMIT push(PushType::Attention, text);
    } else if (++m_failedSyncCount >= failuresBeforePush) {
        // Every fifth failure in a row reaches the user.
        m_failedSyncCount = 0;
        Q_EMIT push(PushType::Attention, text);
    }
    // The end of the first exchange releases start-up, whatever it was.
    releaseStartUp();
}

QList<Sync> HttpSyncDBService::mergeSyncs(const QList<Sync> &syncs)
{
    QList<Sync> merged;
    QHash<QString, qsizetype> at;
    for (const Sync &change : syncs) {
        const auto found = at.constFind(change.entity_uuid);
        if (found == at.cend()) {
            at.insert(change.entity_uuid, merged.size());
            merged.append(change);
            continue;
        }
        QJsonObject &body = merged[*found].body;
        for (auto it = change.body.constBegin(); it != change.body.constEnd(); ++it)
            body.insert(it.key(), it.value());
    }
    return merged;
}

void HttpSyncDBService::insertMqttSync(const QJsonObject &body, const QString &tableName)
{
    ZT_SCOPE("insertMqttSync");
    QList<Sync> rows;
    for (const QJsonValue &value : body.value(tableName).toArray()) {
        const QJsonObject row = value.toObject();
        Sync change;
        change.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        change.entity_uuid = row.value(kUuidColumn).toString();
        change.name = tableName;
        change.body = row;
        rows.append(change);
    }
    // One write at a time, in the order heard: the exchange merges an entity's rows in the order
    // queued, so the latest word must lie last.
    m_peerRows.append(rows);
    if (!std::exchange(m_passingOn, true))
        passOnNext();
}

void HttpSyncDBService::passOnNext()
{
    if (m_peerRows.isEmpty()) {
        m_passingOn = false;
        return;
    }
    // Nobody waits for it; the queue logs its own failure, and the next write follows either way.
    QPointer<HttpSyncDBService> guard(this);
    m_env->syncModel.insertMqttSyncs(m_peerRows.takeFirst())
        .then(PoolWork::lastingContext(), [guard](const VoidFuture &) {
            if (guard)
                guard->passOnNext();
        });
}

QString HttpSyncDBService::sqlPlaceholder(int count, int n)
{
    if (n < 1)
        return QString();
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    const QString group = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList groups;
    for (int i = 0; i < n; ++i)
        groups << group;
    return groups.join(QLatin1Char(','));
}

QVariant HttpSyncDBService::columnValue(const QJsonValue &value)
{
    return ReceivedRowWriter::columnValue(value);
}

QStringList HttpSyncDBService::tableColumnNames(const QString &table)
{
    if (!syncTables().contains(table))
        return {};
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

ReceivedTables::Stored HttpSyncDBService::storeAnswer(const QJsonObject &tables, const QSet<QString> &carried)
{
    QJsonObject digested = tables;
    if (tables.contains(kUserTable))
        digested.insert(kUserTable, withPinDigests(kUserTable, tables.value(kUserTable).toArray()));
    ReceivedTables::Hooks hooks;
    hooks.waiting = [&carried](QSqlDatabase &db, const QString &table) { return rowsWithWaitingChanges(db, table, carried); };
    hooks.before = [this](const QString &table) { Q_EMIT tableSyncing(table); };
    try {
        ReceivedTables received(SenderPolicy::backOffice(), digested, m_env, m_logic, m_math);
        const ReceivedTables::Stored stored = received.store(syncTables(), hooks);
        // The step both roads share, on the environment's thread once the rows are committed. Rows
        // that changed nothing here (the window's overlap) leave the views as they are.
        SqlTransaction::afterCommit(
            [this, stored] { QMetaObject::invokeMethod(this, [this, stored] { m_followUp.follow(stored); }); });
        return stored;
    } catch (const AppException &e) {
        // The cause stays in the log; the exchange ends as a general failure.
        AsyncSQLQuery::logFailure(e, ZT_FILE, "storeAnswer", __LINE__);
        throw AppException();
    }
}

QJsonArray HttpSyncDBService::updateTable(const QString &table, const QJsonArray &rows, const QSet<QString> &carried)
{
    if (rows.isEmpty())
        return {};
    if (!syncTables().contains(table)) {
        ZT_LOG(QStringLiteral("Received table \"%1\" is not synchronised; nothing written").arg(table), "updateTable",
               Logger::Warning);
        return {};
    }
    const ReceivedTables::Stored stored = storeAnswer({{table, rows}}, carried);
    return stored.tables.isEmpty() ? QJsonArray() : stored.tables.first().changed;
}
