#include "SyncModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "db/SqlTransaction.h"
#include "db/SqliteDirect.h"
#include "db/ThreadStorage.h"
#include "models/HeardRows.h"
#include "records/SyncEntity.h"
#include "records/SyncEntityV2.h"
#include "repositories/SyncRepo.h"
#include "services/syncDB/TerminalWrites.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

#include <QDateTime>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>

namespace {

// Sent changes the queue keeps, newest by row number, for looking back.
constexpr int kKeptSentChanges = 5000;
// How long a row heard from another terminal waits for this terminal's first change of it, in seconds.
constexpr qint64 kHeardRowsKept = 7 * 24 * 3600;

const QString kTrimSync = QStringLiteral(
    "DELETE FROM sync WHERE is_sync = ? AND id NOT IN "
    "(SELECT id FROM sync WHERE is_sync = ? ORDER BY id DESC LIMIT ?)");
const QString kTrimMqttSync = QStringLiteral("DELETE FROM mqtt_sync WHERE is_sync = ?");

// The newest queued change of each record named, found through the queue's
// entity index: one seek a record, however long the queue.
const QString kNewestChanges = QStringLiteral(
    "SELECT s.id, s.name, s.entity_uuid, s.body FROM json_each(?) j CROSS JOIN sync s "
    "ON s.id = (SELECT max(x.id) FROM sync x WHERE x.entity_uuid = j.value)");
// The changes older than the one read, newest first, of the records given as [entity, id] pairs.
const QString kOlderChanges = QStringLiteral(
    "SELECT s.id, s.name, s.entity_uuid, s.body FROM json_each(?) j CROSS JOIN sync s "
    "ON s.entity_uuid = json_extract(j.value, '$[0]') AND s.id < json_extract(j.value, '$[1]') ORDER BY s.id DESC");

// A version 4 uuid made of four random words.
QUuid randomUuid(const quint32 *words)
{
    QUuid uuid;
    uuid.data1 = words[0];
    uuid.data2 = ushort(words[1] >> 16);
    uuid.data3 = ushort((words[1] & 0x0fffu) | 0x4000u); // version 4
    uuid.data4[0] = uchar(((words[2] >> 24) & 0x3fu) | 0x80u); // the RFC 4122 variant
    uuid.data4[1] = uchar(words[2] >> 16);
    uuid.data4[2] = uchar(words[2] >> 8);
    uuid.data4[3] = uchar(words[2]);
    uuid.data4[4] = uchar(words[3] >> 24);
    uuid.data4[5] = uchar(words[3] >> 16);
    uuid.data4[6] = uchar(words[3] >> 8);
    uuid.data4[7] = uchar(words[3]);
    return uuid;
}

// One stored change read by the look-back; the body is its JSON text.
struct LookBackRow
{
    qint64 id = 0;
    QString name;
    QString entity;
    QByteArray body;
};

// Runs a look-back select with its one value and hands each row to take until
// it answers false. On SQLite the rows are read through SQLite itself: the
// body goes from its UTF-8 text to JSON without the driver's UTF-16 copy.
void readLookBack(const QString &sql, const QString &value, const std::function<bool(const LookBackRow &)> &take)
{
    ThreadStorage *storage = ThreadStorage::instance();
    sqlite3 *db = storage ? SqliteDirect::handle(storage->database()) : nullptr;
    LookBackRow row;
    if (!db) {
        QSqlQuery query = AsyncSQLQuery::execHere(sql, {value});
        while (query.next()) {
            row.id = query.value(0).toLongLong();
            row.name = query.value(1).toString();
            row.entity = query.value(2).toString();
            row.body = query.value(3).toByteArray();
            if (!take(row))
                return;
        }
        return;
    }
    const PreparedQueries::Direct held = PreparedQueries::direct(db, sql);
    sqlite3_stmt *statement = held.get();
    SqliteDirect::bind(db, statement, 1, value);
    const auto text = [statement](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    };
    while (SqliteDirect::next(db, statement)) {
        row.id = sqlite3_column_int64(statement, 0);
        row.name = text(1);
        row.entity = text(2);
        const char *body = reinterpret_cast<const char *>(sqlite3_column_text(statement, 3));
        // Read before the next step, which frees the text.
        row.body = QByteArray::fromRawData(body, sqlite3_column_bytes(statement, 3));
        if (!take(row))
            return;
    }
}

// A sorted list of keys as a small set: bodies carry a few dozen keys at most.
void insertSorted(QStringList &keys, const QString &key)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at == keys.end() || *at != key)
        keys.insert(at, key);
}

bool removeSorted(QStringList &keys, const QString &key)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at == keys.end() || *at != key)
        return false;
    keys.erase(at);
    return true;
}

// The rows that say something the queue does not already hold: a row whose
// every value equals what the earlier changes of its record, laid over each
// other in queue order, already carry is the same version queued again.
// Each record's changes are read newest first, and its older changes are left
// unread once the values its rows carry are settled (or its one row is known
// to differ): the newest change of every record is read first, and only the
// records it leaves open read further back, so the look-back reads about one
// stored change a record instead of the queue; the records are bound as one array.
QList<qsizetype> newVersions(const QList<Sync> &rows)
{
    const auto key = [](const QString &name, const QString &entity) { return name + QLatin1Char('/') + entity; };
    struct Record
    {
        const QJsonObject *only = nullptr; // its row, while the batch holds one
        QJsonObject settled;               // for several rows: the newest queued value of each column they carry
        QStringList open;                  // the columns not found yet, kept sorted
        bool stored = false;               // the queue holds a change of it
        bool differs = false;              // its one row differs from a value found
        bool decided = false;
        QString entity;
    };
    QHash<QString, Record> records;
    QJsonArray entities;
    QSet<QString> named;
    for (const Sync &row : rows) {
        if (row.entity_uuid.isEmpty())
            continue;
        const QString name = key(row.name, row.entity_uuid);
        auto found = records.find(name);
        const bool added = found == records.end();
        if (added)
            found = records.insert(name, {});
        Record &record = *found;
        record.entity = row.entity_uuid;
        record.only = added ? &row.body : nullptr;
        if (added) {
            record.open = row.body.keys();
            std::sort(record.open.begin(), record.open.end());
        } else {
            for (auto it = row.body.constBegin(); it != row.body.constEnd(); ++it)
                insertSorted(record.open, it.key());
        }
        if (!named.contains(row.entity_uuid)) {
            named.insert(row.entity_uuid);
            entities.append(row.entity_uuid);
        }
    }
    qsizetype pending = records.size();
    // Only a record's own changes and their order decide it; those of other records may come between.
    QHash<QString, qint64> newest;
    const auto read = [&](const LookBackRow &row, bool first) {
        if (first)
            newest.insert(row.entity, row.id);
        const auto found = records.find(key(row.name, row.entity));
        if (found == records.end() || found->decided)
            return pending > 0;
        Record &record = *found;
        const QJsonObject change = QJsonDocument::fromJson(row.body).object();
        record.stored = record.stored || !change.isEmpty();
        if (record.only) {
            // One row: compared as its values are found; one that differs makes it new,
            // whatever older changes hold.
            for (auto it = record.only->constBegin(); it != record.only->constEnd() && !record.open.isEmpty(); ++it) {
                const auto queued = change.constFind(it.key());
                if (queued == change.constEnd() || !removeSorted(record.open, it.key()))
                    continue;
                if (*queued != it.value()) {
                    record.differs = true;
                    record.open.clear();
                }
            }
        } else {
            for (auto it = change.constBegin(); it != change.constEnd() && !record.open.isEmpty(); ++it) {
                if (removeSorted(record.open, it.key()))
                    record.settled.insert(it.key(), it.value());
            }
        }
        if (record.open.isEmpty()) {
            record.decided = true;
            --pending;
        }
        return pending > 0;
    };
    const auto compact = [](const QJsonArray &array) {
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    };
    if (pending > 0)
        readLookBack(kNewestChanges, compact(entities), [&](const LookBackRow &row) { return read(row, true); });
    if (pending > 0) {
        // A record with no change queued has nothing older either.
        QJsonArray older;
        QSet<QString> asked;
        for (const Record &record : std::as_const(records)) {
            const auto id = newest.constFind(record.entity);
            if (record.decided || id == newest.constEnd() || asked.contains(record.entity))
                continue;
            asked.insert(record.entity);
            older.append(QJsonArray{record.entity, *id});
        }
        if (!older.isEmpty())
            readLookBack(kOlderChanges, compact(older), [&](const LookBackRow &row) { return read(row, false); });
    }
    QList<qsizetype> fresh;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const Sync &row = rows.at(at);
        if (row.entity_uuid.isEmpty()) {
            fresh << at;
            continue;
        }
        Record &record = records[key(row.name, row.entity_uuid)];
        if (record.only) {
            if (!record.stored || record.differs || !record.open.isEmpty())
                fresh << at;
            continue;
        }
        QJsonObject &body = record.settled;
        bool known = record.stored || !body.isEmpty();
        for (auto it = row.body.constBegin(); known && it != row.body.constEnd(); ++it)
            known = body.contains(it.key()) && body.value(it.key()) == it.value();
        if (known)
            continue;
        for (auto it = row.body.constBegin(); it != row.body.constEnd(); ++it)
            body.insert(it.key(), it.value());
        fresh << at;
    }
    return fresh;
}

} // namespace

SyncModel::SyncModel(EnvVariable<User> *user, QObject *parent)
    : QAbstractListModel(parent), m_user(user)
{
    if (m_user) {
        m_userId = quint64(qMax(0, m_user->value().id));
        connect(m_user, &PrivateEnvVariable::changed, this,
                [this] { m_userId = quint64(qMax(0, m_user->value().id)); });
    }
}

int SyncModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count.value();
}

QVariant SyncModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

void SyncModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

bool SyncModel::isReadOnly() const
{
    return m_readOnly;
}

VoidFuture SyncModel::insert(SyncEntity *record, bool isFromMqtt)
{
    ZT_SCOPE("insert");
    if (!record)
        return QtFuture::makeReadyFuture();
    return queue(record->uuid, record->tableName(), record->toJson(), !isFromMqtt);
}

VoidFuture SyncModel::insert(SyncEntityV2 *record)
{
    ZT_SCOPE("insert");
    if (!record)
        return QtFuture::makeReadyFuture();
    return queueAll({Change{record->uuid, record->tableName(), record->changedToJson(), {}, record->blank()}});
}

VoidFuture SyncModel::insert(const QList<SyncEntity *> &records)
{
    ZT_SCOPE("insert");
    QList<Change> changes;
    for (const SyncEntity *record : records) {
        if (record)
            changes.append({record->uuid, record->tableName(), record->toJson()});
    }
    return queueAll(changes);
}

VoidFuture SyncModel::insertV2(SyncEntityV2 *record)
{
    return insert(record);
}

VoidFuture SyncModel::queue(const QString &entityUuid, const QString &table, const QJsonObject &body, bool announce)
{
    return queueAll({Change{entityUuid, table, body}}, announce);
}

VoidFuture SyncModel::queueAll(const QList<Change> &allChanges, bool announce)
{
    // The back office's own rows are never a terminal's change: none is queued, whoever asks.
    QList<Change> changes;
    changes.reserve(allChanges.size());
    for (const Change &change : allChanges) {
        if (TerminalWrites::sends(change.table, change.body))
            changes.append(change);
        else
            ZT_LOG(QStringLiteral("not queued: a row of table %1 is the back office's").arg(change.table), "queue",
                   Logger::Warning);
    }
    if (m_readOnly || changes.isEmpty())
        return QtFuture::makeReadyFuture();
    const quint64 updatedBy = m_userId;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<Sync> rows;
    rows.reserve(changes.size());
    QList<QByteArray> texts;
    texts.reserve(changes.size());
    QList<SyncEntityV2::Blank> blanks;
    blanks.reserve(changes.size());
    // Random (version 4) row uuids drawn in one go from the seeded generator:
    // the system source QUuid::createUuid asks costs a hardware draw per word.
    QList<quint32> words(changes.size() * 4);
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    const quint32 *word = words.constData();
    for (const Change &change : changes) {
        Sync row;
        row.uuid = randomUuid(word).toString(QUuid::WithoutBraces);
        word += 4;
        row.entity_uuid = change.entityUuid;
        row.name = change.table;
        row.body = change.body;
        row.is_sync = false;
        row.updated_by = updatedBy;
        row.updated_at = now;
        rows.append(std::move(row));
        texts.append(change.text);
        blanks.append(change.blank);
    }
    auto written = std::make_shared<QList<Sync>>();
    return countedStep(
        [rows, texts, blanks, written]() mutable {
            HeardRows::completeFirstChanges(rows, texts, blanks);
            // A version already queued goes to the back office and the peers once.
            const QList<qsizetype> fresh = newVersions(rows);
            QList<QByteArray> freshTexts;
            written->clear();
            written->reserve(fresh.size());
            freshTexts.reserve(fresh.size());
            for (const qsizetype at : fresh) {
                written->append(rows.at(at));
                freshTexts.append(texts.at(at));
            }
            // All the rows go in or none.
            SyncRepo::insertHere(Sync::Table::Sync, *written, freshTexts);
            return int(written->size());
        },
        "queue", announce ? written : nullptr);
}

VoidFuture SyncModel::insertMqttSyncs(const QList<Sync> &rows)
{
    ZT_SCOPE("insertMqttSyncs");
    if (m_readOnly || rows.isEmpty())
        return QtFuture::makeReadyFuture();
    const int count = int(rows.size());
    return countedStep(
        [rows, count] {
            SyncRepo::insertHere(Sync::Table::MqttSync, rows);
            return count;
        },
        "insertMqttSyncs");
}

VoidFuture SyncModel::synced(const QStringList &uuids)
{
    ZT_SCOPE("synced");
    if (m_readOnly || uuids.isEmpty())
        return QtFuture::makeReadyFuture();
    return countedStep([uuids] { return -SyncRepo::markSyncedHere(Sync::Table::Sync, uuids); }, "synced");
}

VoidFuture SyncModel::mqttSynced(const QStringList &uuids)
{
    ZT_SCOPE("mqttSynced");
    if (m_readOnly || uuids.isEmpty())
        return QtFuture::makeReadyFuture();
    return countedStep([uuids] { return -SyncRepo::markSyncedHere(Sync::Table::MqttSync, uuids); }, "mqttSynced");
}

QFuture<QList<Sync>> SyncModel::unsyncEnities(int limit) const
{
    if (m_readOnly)
        return QtFuture::makeReadyFuture(QList<Sync>());
    return SyncRepo::unsynced(limit);
}

QFuture<QList<Sync>> SyncModel::unsyncMqttEntities(int limit) const
{
    if (m_readOnly)
        return QtFuture::makeReadyFuture(QList<Sync>());
    return SyncRepo::unsyncedMqtt(limit);
}

VoidFuture SyncModel::countedStep(std::function<int()> statement, const char *function,
                                  std::shared_ptr<const QList<Sync>> announced)
{
    const std::shared_ptr<CountGate> gate = m_gate;
    QPointer<SyncModel> guard(this);
    // Stamped under the gate; the count and the announcement follow on the
    // GUI thread, in the order the steps were stamped.
    auto follow = [gate, guard, written = std::move(announced)](int delta) {
        const quint64 stamp = gate->writes.fetch_add(1) + 1;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        const QList<Sync> announced = written ? *written : QList<Sync>();
        QMetaObject::invokeMethod(app, [guard, stamp, delta, announced] {
            if (guard)
                guard->addStep(stamp, delta, announced);
        });
    };
    VoidFuture done = AsyncSQLQuery::offGuiThread([gate, statement = std::move(statement), follow]() {
        if (SqlTransaction::isOpen()) {
            // Others see the rows only with the commit: counted and announced
            // then, and never when they are rolled back.
            const int delta = statement();
            SqlTransaction::afterCommit(std::shared_ptr<std::shared_mutex>(gate, &gate->mutex),
                                        [follow, delta] { follow(delta); });
            return;
        }
        std::shared_lock lock(gate->mutex);
        follow(statement());
    });
    return AsyncSQLQuery::logAndPass(done, ZT_FILE, function, __LINE__);
}

void SyncModel::addStep(quint64 stamp, int delta, const QList<Sync> &announced)
{
    beginResetModel();
    m_count.addChange(stamp, delta);
    if (m_recountsWaiting == 0)
        m_count.forgetSteps();
    endResetModel();
    if (!announced.isEmpty())
        Q_EMIT inserted(announced);
}

void SyncModel::applyRecount(const Recount &recount)
{
    beginResetModel();
    m_count.applyRecount(recount.serial, recount.seenWrites, recount.counted);
    recountEnded();
    endResetModel();
}

void SyncModel::recountEnded()
{
    if (m_recountsWaiting > 0)
        --m_recountsWaiting;
    if (m_recountsWaiting == 0)
        m_count.forgetSteps();
}

VoidFuture SyncModel::update(const QString &uuid)
{
    Q_UNUSED(uuid)
    ZT_SCOPE("update");
    if (m_readOnly)
        return QtFuture::makeReadyFuture();
    const std::shared_ptr<CountGate> gate = m_gate;
    // The steps applied meanwhile are kept until the recount is in or failed.
    ++m_recountsWaiting;
    QPointer<SyncModel> guard(this);
    QFuture<Recount> counted = AsyncSQLQuery::offGuiThread([gate, guard] {
        try {
            std::unique_lock lock(gate->mutex);
            Recount recount;
            recount.counted = SyncRepo::countUnsyncedHere();
            recount.seenWrites = gate->writes.load();
            recount.serial = ++gate->recounts;
            return recount;
        } catch (...) {
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, [guard] {
                    if (guard)
                        guard->recountEnded();
                });
            }
            throw;
        }
    });
    return AsyncSQLQuery::logAndPass(
        AsyncSQLQuery::applyOnGuiThread(this, counted,
                                        [](SyncModel *model, const Recount &recount) { model->applyRecount(recount); }),
        ZT_FILE, "update", __LINE__);
}

VoidFuture SyncModel::removeOldEntity(int day)
{
    Q_UNUSED(day)
    if (m_readOnly)
        return QtFuture::makeReadyFuture();
    return AsyncSQLQuery::offGuiThread([] {
        try {
            AsyncSQLQuery::execHere(kTrimSync, {1, 1, kKeptSentChanges});
            AsyncSQLQuery::execHere(kTrimMqttSync, {1});
            HeardRows::forgetBefore(QDateTime::currentSecsSinceEpoch() - kHeardRowsKept);
        } catch (const AppException &e) {
            AsyncSQLQuery::logFailure(e, ZT_FILE, "removeOldEntity", __LINE__);
        }
    });
}
