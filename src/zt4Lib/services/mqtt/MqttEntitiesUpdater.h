#pragma once

#include "core/Futures.h"
#include "records/Shift.h"
#include "services/mqtt/ProvenMessage.h"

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
class ReceivedTables;
class LogicService;
class MathCoreService;

// Writes the rows of another terminal's change message into the local
// database, table by table, with each table's merge rule, on the road of
// received rows (ReceivedTables, under the peer's policy), and keeps the
// environment's shifts in step with what it wrote.
//
// Each message is stored in one transaction, whole or not at all.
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
    // Queues the rows of a display's unsigned change message, which PointDevices has cut to what
    // its kind may write; device: the name it gave. Applied as a peer's rows are, vouching for nothing.
    VoidFuture updateFromDevice(const QString &device, const QJsonObject &content);

    // The local object with the received values of the keys both carry;
    // keys only the received object has are dropped.
    QJsonObject getMergedJsons(const QJsonObject &received, const QJsonObject &local) const;

    // One member per table; each runs on the task's thread, logs and abandons
    // the rest of its array on a failure.
    void updateClient(const QJsonArray &array) const;
    // Answers the shifts written, for the environment's shift rule.
    QList<Shift> updateShift(QJsonArray array) const;
    void updateShiftTransactions(const QJsonArray &array) const;
    void updateOrder(const QJsonArray &array) const;
    void updateReceipt(const QJsonArray &array) const;
    void updateReceiptItem(const QJsonArray &array) const;
    void updateReceiptItemRecipeChange(const QJsonArray &array) const;
    void updateReceiptPayment(const QJsonArray &array) const;
    void updateKeg(const QJsonArray &array) const;
    void updateKegAction(const QJsonArray &array) const;

    // The tables applied, in the order they are applied.
    static const QStringList &tables();

Q_SIGNALS:
    void needHttpSync(const QJsonObject &changes, const QString &table);
    void generalShiftOpen();
    void generealShiftClose();
    void updateEnvEntity(const QString &table);
    // A peer holds another open general shift of the point: the text names both.
    void twoOpenGeneralShifts(const QString &text);
    // A receipt open here was paid on another terminal: the lines it did not
    // take have left it, and the user hears of it.
    void paidElsewhere(const QString &text);
    // Payments were written: a bill may have been paid twice.
    void paymentsWritten();
    // A message could not be stored: none of it was written, and a catch-up has it.
    void messageLost();

private:
    // What a task hands to the GUI step.
    struct Applied
    {
        // The tables that had rows, in the order applied, with their arrays as received.
        QList<QPair<QString, QJsonArray>> tables;
        QList<Shift> shifts;
        // Order numbers whose late lines left a receipt paid elsewhere.
        QStringList paidElsewhere;
        // False when the message's transaction failed: nothing of it is stored.
        bool stored = true;
    };
    struct Pending
    {
        QJsonObject content;
        QString sender;
        bool fromMain = false;
        std::shared_ptr<QPromise<void>> done;
    };

    VoidFuture queue(const QJsonObject &content, const QString &sender, bool fromMain);
    Applied apply(const QJsonObject &content, const QString &sender, bool fromMain) const;
    // Whether the road lets the row through (ReceivedTables::admit()); it may lose columns.
    bool admitted(const QString &table, QJsonObject &row) const;
    void finish(const Applied &applied);
    void startNext();

    template <typename Record, typename Read>
    QList<Record> commonRule(const QJsonArray &array, Read readLocal) const;
    template <typename Record, typename Read, typename Write>
    void writeUnderCommonRule(const QJsonArray &array, Read readLocal, Write write, const char *member,
                              const char *failure) const;
    template <typename Record, typename Write>
    void writeRowByRowOnFailure(const QList<Record> &kept, const QJsonArray &array, Write write, const char *member,
                                const char *failure) const;
    template <typename Record, typename Write>
    void writeEachAlone(const QJsonArray &array, Write write, const char *member, const char *failure) const;

    AppEnv *m_env;
    LogicService *m_logic;
    // The running message's road and the rows it let through, by table;
    // messages are applied one at a time.
    mutable ReceivedTables *m_received = nullptr;
    mutable QHash<QString, QJsonArray> m_written;
    MathCoreService *m_math = nullptr;
    QList<Pending> m_queue;
    bool m_busy = false;
    // The pool part of the running message; waited for at destruction only.
    QFuture<Applied> m_running;
};
