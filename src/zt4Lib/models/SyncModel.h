#pragma once

#include "core/Futures.h"
#include "env/EnvVariable.h"
#include "models/UnsentChangeCount.h"
#include "records/Sync.h"
#include "records/User.h"

#include <QAbstractListModel>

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

    VoidFuture queue(const QString &entityUuid, const QString &table, const QJsonObject &body);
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
