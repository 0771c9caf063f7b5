#pragma once

#include "core/Futures.h"
#include "env/EnvVariable.h"
#include "models/UnsentChangeCount.h"
#include "records/ChangeBody.h"
#include "records/Sync.h"
#include "records/SyncEntityV2.h"
#include "records/User.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>

class SyncEntity;

// The queue of local changes waiting for the back office (`sync`), counted
// together with the changes of other terminals passed on (`mqtt_sync`). Its
// row count is the number of unsent changes; it has no row data. Lives on the
// GUI thread; the count changes only there. Callable from any thread.
class SyncModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Changes are stamped with the id of the user that variable holds at the
    // moment of queuing; without a variable, with 0.
    explicit SyncModel(EnvVariable<User> *user, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The count's steps kept for recounts still waiting (GUI thread).
    qsizetype keptCountSteps() const { return m_count.keptSteps(); }

    // Queues one change of the record under its table, with its whole JSON,
    // and announces it through inserted() unless it came from another terminal
    // (isFromMqtt). The record is read before the call returns. Inside the
    // calling thread's transaction (SqlTransaction) the change is counted and
    // announced once that commits, and never when it is rolled back.
    VoidFuture insert(SyncEntity *record, bool isFromMqtt = false);
    // The same for a property record, with the properties marked as changed.
    VoidFuture insert(SyncEntityV2 *record);
    // Plain records by pointer: one change each, whole JSON, written together.
    VoidFuture insert(const QList<SyncEntity *> &records);
    // A list of plain records: one change each, whole JSON, written together
    // (all of them or none). An empty list queues nothing.
    template <typename Record>
    VoidFuture insert(const QList<Record> &records)
    {
        return queueEach(records, [](const Record &record) { return record.toJson(); });
    }
    // Property records with their marked properties: one change each, written together.
    VoidFuture insertV2(SyncEntityV2 *record);
    template <typename Record>
    VoidFuture insertV2(const QList<Record> &records)
    {
        QList<Change> changes;
        changes.reserve(records.size());
        for (const Record &record : records) {
            // The body's text is written once, and the body read from it.
            Change change{record.uuid, record.tableName(), {},
                          ChangeBody::text(Record::staticMetaObject, &record, record.changeMask(), record.uuid,
                                           record.created_at, record.updated_at),
                          record.blank()};
            change.body = change.text.isEmpty() ? record.changedToJson() : ChangeBody::parsed(change.text);
            changes.append(std::move(change));
        }
        return queueAll(changes);
    }
    // Changes of the point's other terminals, to pass on to the back office:
    // written into `mqtt_sync` as they are, counted, never announced.
    VoidFuture insertMqttSyncs(const QList<Sync> &rows);

    // At most `limit` unsent changes, in the order written (a negative limit
    // reads all). Nothing is caught: a failure ends the answer.
    QFuture<QList<Sync>> unsyncEnities(int limit) const;
    QFuture<QList<Sync>> unsyncMqttEntities(int limit) const;
    // Marks the changes with these row uuids (not entity uuids) as sent; the
    // count loses the ones that were unsent.
    VoidFuture synced(const QStringList &uuids);
    VoidFuture mqttSynced(const QStringList &uuids);

    // Support mode: nothing is queued, read, marked, counted or trimmed any more.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

Q_SIGNALS:
    // The changes queued on this terminal, as written and in order, on the GUI
    // thread once their write is committed; the exchange between terminals
    // publishes them.
    void inserted(const QList<Sync> &rows);

public Q_SLOTS:
    // Recounts the unsent changes of both tables; the argument is not used.
    // Fails with the select's failure.
    VoidFuture update(const QString &uuid = QString());
    // Deletes the sent changes of `sync` but the newest 5000, then every sent
    // change of `mqtt_sync`; the age is not used. A failure is logged and the
    // answer finishes normally.
    VoidFuture removeOldEntity(int day = 0);

private:
    // Shared with the pool work, which may outlive the model. A write or a
    // mark holds the gate shared from its statement (or its transaction's
    // commit) to its stamp; a recount holds it alone around its select and its
    // reading of the stamps, so each step is either wholly before a recount
    // (seen, stamp within) or wholly after.
    struct CountGate
    {
        std::shared_mutex mutex;
        std::atomic<quint64> writes{0};
        quint64 recounts = 0;
    };
    struct Recount
    {
        quint64 serial = 0;
        quint64 seenWrites = 0;
        int counted = 0;
    };

    struct Change
    {
        QString entityUuid;
        QString table;
        QJsonObject body;
        // The body's compact JSON text when it is already written; empty: written from body.
        QByteArray text = {};
        // A property record's reader of its stored row: a row heard from a peer goes whole first (HeardRows).
        SyncEntityV2::Blank blank = nullptr;
    };

    VoidFuture queue(const QString &entityUuid, const QString &table, const QJsonObject &body, bool announce = true);
    VoidFuture queueAll(const QList<Change> &changes, bool announce = true);
    // Runs a statement that moves the count by what it answers, stamped under
    // the gate when it is committed (at once outside a transaction); the count
    // and the announcement follow on the GUI thread.
    // The rows announced are read once the statement has run: it may leave some out.
    VoidFuture countedStep(std::function<int()> statement, const char *function,
                           std::shared_ptr<const QList<Sync>> announced = {});
    template <typename Record, typename Body>
    VoidFuture queueEach(const QList<Record> &records, Body body)
    {
        QList<Change> changes;
        changes.reserve(records.size());
        for (const Record &record : records)
            changes.append({record.uuid, record.tableName(), body(record)});
        return queueAll(changes);
    }
    void addStep(quint64 stamp, int delta, const QList<Sync> &announced);
    void applyRecount(const Recount &recount);
    void recountEnded();

    EnvVariable<User> *m_user;
    // A copy of the user's id, kept on the GUI thread, for writers on pool threads.
    std::atomic<quint64> m_userId{0};
    std::atomic<bool> m_readOnly{false};
    std::shared_ptr<CountGate> m_gate = std::make_shared<CountGate>();
    // GUI thread only.
    UnsentChangeCount m_count;
    int m_recountsWaiting = 0;
};
