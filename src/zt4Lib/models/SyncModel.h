#pragma once

#include "core/Futures.h"
#include "env/EnvVariable.h"
#include "models/UnsentChangeCount.h"
#include "records/Sync.h"
#include "records/User.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <shared_mutex>

class SyncEntity;
class SyncEntityV2;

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

    // Queues one change of the record under its table, with its whole JSON.
    // The record is read before the call returns.
    VoidFuture insert(SyncEntity *record);
    // The same for a property record, with the properties marked as changed.
    VoidFuture insert(SyncEntityV2 *record);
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
        return queueEach(records, [](const Record &record) { return record.changedToJson(); });
    }

    // Support mode: nothing is queued, counted or trimmed any more.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

public Q_SLOTS:
    // Recounts the unsent changes of both tables; the argument is not used.
    // Fails with the select's failure.
    VoidFuture update(const QString &uuid = QString());
    // Deletes the sent changes of `sync` but the newest 5000, then every sent
    // change of `mqtt_sync`; the age is not used. A failure is logged and the
    // answer finishes normally.
    VoidFuture removeOldEntity(int day = 0);

private:
    // Shared with the pool work, which may outlive the model. A write holds
    // the gate shared from its insert to its stamp; a recount holds it alone
    // around its select and its reading of the stamps, so each write is
    // either wholly before a recount (seen, stamp within) or wholly after.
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
    };

    VoidFuture queue(const QString &entityUuid, const QString &table, const QJsonObject &body);
    VoidFuture queueAll(const QList<Change> &changes);
    template <typename Record, typename Body>
    VoidFuture queueEach(const QList<Record> &records, Body body)
    {
        QList<Change> changes;
        changes.reserve(records.size());
        for (const Record &record : records)
            changes.append({record.uuid, record.tableName(), body(record)});
        return queueAll(changes);
    }
    void addWrite(quint64 stamp);
    void applyRecount(const Recount &recount);

    EnvVariable<User> *m_user;
    // A copy of the user's id, kept on the GUI thread, for writers on pool threads.
    std::atomic<quint64> m_userId{0};
    std::atomic<bool> m_readOnly{false};
    std::shared_ptr<CountGate> m_gate = std::make_shared<CountGate>();
    // GUI thread only.
    UnsentChangeCount m_count;
};
