#pragma once

#include "core/Futures.h"
#include "records/Shift.h"
#include "services/mqtt/PointDevices.h"
#include "services/mqtt/ProvenMessage.h"
#include "services/received/ReceivedFollowUp.h"
#include "services/received/ReceivedTables.h"

#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <memory>

class AppEnv;
class LogicService;
class MathCoreService;

// Writes the rows of another terminal's change message into the local
// database by the road of received rows (ReceivedTables::store(), under the
// peer's policy); after the commit the step both roads share
// (ReceivedFollowUp) keeps the environment's shifts, the views and the
// cashier's messages in step with what it wrote.
//
// Each message is stored in one transaction, whole or not at all; one that
// could not be is told by messageLost(), and a catch-up brings it.
//
// Messages are applied one at a time, in the order update() was called: each
// runs as one task on the global pool, where its reads and writes run at once
// on the task's connection; what belongs to the GUI thread (the environment's
// shifts, list-model reloads and resets, the signals) follows there as a
// queued step. The task never waits for that step; the next message starts
// after it, so it reads the environment the previous message left.
class MqttEntitiesUpdater : public QObject
{
    Q_OBJECT
public:
    MqttEntitiesUpdater(AppEnv *env, LogicService *logic, QObject *parent = nullptr);
    ~MqttEntitiesUpdater() override;

    // With the engine, a message that changes a receipt's lines or its
    // discount has the order recalculated after its rows are written.
    void setMathCore(MathCoreService *math) { m_math = math; }

    // Queues the rows ("content") of one change message, under the sender its seal proved;
    // called on the updater's thread. The answer finishes once the message is applied, its GUI
    // step included; nobody has to wait for it. fromMain: the sender is the point's main
    // terminal, whose word vouches for the general shifts it names.
    VoidFuture update(const ProvenMessage &message, bool fromMain = false);
    // Queues a display's row (PointDevices made it of an unsigned change message): the kitchen
    // status of live lines of receipts open here, stamped with this terminal's clock; applied as a
    // peer's rows are, vouching for nothing.
    VoidFuture updateFromDevice(const DisplayRow &row);

    // Queues a peer's answer to this terminal's catch-up of its own rows: the rows it holds of this
    // terminal, taken by the same rules as this terminal's own proven rows (`self`, its sender id).
    VoidFuture updateOwnRows(const ProvenMessage &message, const QString &self);

    // The tables applied, in the order they are applied.
    static const QStringList &tables();

Q_SIGNALS:
    void needHttpSync(const QJsonObject &changes, const QString &table);
    void generalShiftOpen();
    void generealShiftClose();
    // What the cashier hears of the rows (ReceivedFollowUp::told): another open general shift of
    // the point, a receipt open here paid on another terminal, a late order.
    void told(const QString &text);
    // GUI thread, after the message's commit: rows of the table changed here, as
    // HttpSyncDBService::tableSynced() tells of the back office's.
    void tableWritten(const QString &table);
    // A message could not be stored: none of it was written, and a catch-up has it.
    void messageLost();

private:
    // What a task hands to the GUI step.
    struct Applied
    {
        ReceivedTables::Stored stored;
        // False when the message's transaction failed: nothing of it is stored.
        bool committed = true;
    };
    struct Pending
    {
        QJsonObject content;
        QString sender;
        bool fromMain = false;
        // A display's row: cut to what it may touch and stamped when applied.
        bool display = false;
        std::shared_ptr<QPromise<void>> done;
    };

    VoidFuture queue(const QJsonObject &content, const QString &sender, bool fromMain, bool display = false);
    Applied apply(const QJsonObject &content, const QString &sender, bool fromMain) const;
    void finish(const Applied &applied);
    void startNext();

    AppEnv *m_env;
    LogicService *m_logic;
    MathCoreService *m_math = nullptr;
    ReceivedFollowUp m_followUp;
    QList<Pending> m_queue;
    bool m_busy = false;
    // The pool part of the running message; waited for at destruction only.
    QFuture<Applied> m_running;
};
