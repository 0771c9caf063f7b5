#include "MqttEntitiesUpdater.h"

#include "flows/ShiftFlowWork.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"
#include "services/logic/LogicService.h"
#include "services/received/PaidElsewhere.h"
#include "services/received/ReceivedTables.h"

#include <QThreadPool>

namespace {

const QString kClient = QStringLiteral("client");
const QString kShift = QStringLiteral("shift");
const QString kShiftTransaction = QStringLiteral("shift_transaction");
const QString kOrder = QStringLiteral("order");
const QString kReceipt = QStringLiteral("receipt");
const QString kReceiptItem = QStringLiteral("receipt_item");
const QString kRecipeChange = QStringLiteral("receipt_item_recipe_change");
const QString kReceiptPayment = QStringLiteral("receipt_payment");
const QString kKeg = QStringLiteral("keg");
const QString kKegAction = QStringLiteral("keg_action");

template <typename Record>
Record fromJson(const QJsonObject &json)
{
    Record record;
    record.fromJson(json);
    return record;
}

// A write issued on the task's thread has run when it returns; its failure comes out here.
void awaitWrite(VoidFuture write)
{
    write.waitForFinished();
}

void warn(const char *function, const char *text)
{
    Logger::debugInfo(QString::fromLatin1(text), ZT_FILE, function, __LINE__, Logger::Warning);
}

} // namespace

MqttEntitiesUpdater::MqttEntitiesUpdater(AppEnv *env, LogicService *logic, QObject *parent)
    : QObject(parent)
    , m_env(env)
    , m_logic(logic)
{
}

MqttEntitiesUpdater::~MqttEntitiesUpdater()
{
    // The pool part never waits for this thread, so this wait ends.
    m_running.waitForFinished();
    for (Pending &pending : m_queue)
        pending.done->finish();
}

const QStringList &MqttEntitiesUpdater::tables()
{
    static const QStringList list{kClient,  kShift,       kShiftTransaction, kOrder, kReceipt,
                                  kReceiptItem, kRecipeChange, kReceiptPayment,   kKeg,   kKegAction};
    return list;
}

VoidFuture MqttEntitiesUpdater::update(const ProvenMessage &message, bool fromMain)
{
    ZT_SCOPE("update");
    return queue(message.object().value(QStringLiteral("content")).toObject(), message.from(), fromMain);
}

VoidFuture MqttEntitiesUpdater::updateFromDevice(const QString &device, const QJsonObject &content)
{
    ZT_SCOPE("updateFromDevice");
    return queue(content, device, false);
}

VoidFuture MqttEntitiesUpdater::queue(const QJsonObject &content, const QString &sender, bool fromMain)
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_queue.append({content, sender, fromMain, done});
    if (!m_busy)
        startNext();
    return done->future();
}

void MqttEntitiesUpdater::startNext()
{
    if (m_queue.isEmpty()) {
        m_busy = false;
        return;
    }
    m_busy = true;
    const Pending next = m_queue.first();
    m_running = PoolWork::run(QThreadPool::globalInstance(), [this, content = next.content, sender = next.sender,
                                                                     fromMain = next.fromMain] {
        try {
            return apply(content, sender, fromMain);
        } catch (...) {
            // The members handle their own failures; anything else must not stop the queue.
            warn("update", "change message not applied");
            Applied lost;
            lost.stored = false;
            return lost;
        }
    });
    AsyncSQLQuery::applyOnGuiThread(this, m_running, [](MqttEntitiesUpdater *self, const Applied &applied) {
        const Pending current = self->m_queue.takeFirst();
        self->finish(applied);
        current.done->finish();
        self->startNext();
    });
}

MqttEntitiesUpdater::Applied MqttEntitiesUpdater::apply(const QJsonObject &content, const QString &sender,
                                                        bool fromMain) const
{
    ZT_SCOPE("apply");
    Applied applied;
    ReceivedTables received(SenderPolicy::peer(sender, fromMain), content, m_env, m_logic, m_math);
    m_received = &received;
    const std::unique_ptr<ReceivedTables *, void (*)(ReceivedTables **)> unset(&m_received,
                                                                              [](ReceivedTables **road) { *road = nullptr; });
    m_written.clear();
    // The whole message or none of it: a kill half way through would leave, say, an order
    // closed without the payment that closed it.
    SqlTransaction together;
    for (const QString &table : tables()) {
        const auto found = content.constFind(table);
        if (found == content.constEnd())
            continue;
        const QJsonArray array = found->toArray();
        if (array.isEmpty())
            continue;
        received.begin(table, array);
        if (table == kClient)
            updateClient(array);
        else if (table == kShift)
            applied.shifts = updateShift(array);
        else if (table == kShiftTransaction)
            updateShiftTransactions(array);
        else if (table == kOrder)
            updateOrder(array);
        else if (table == kReceipt)
            updateReceipt(array);
        else if (table == kReceiptItem)
            updateReceiptItem(array);
        else if (table == kRecipeChange)
            updateReceiptItemRecipeChange(array);
        else if (table == kReceiptPayment)
            updateReceiptPayment(array);
        else if (table == kKeg)
            updateKeg(array);
        else if (table == kKegAction)
            updateKegAction(array);
        // What goes on to the back office is what was written here.
        const QJsonArray written = m_written.contains(table) ? m_written.value(table) : array;
        received.end(table, array, written);
        applied.tables.append({table, written});
    }
    applied.paidElsewhere = received.finish();
    together.commit();
    return applied;
}

// GUI thread: the environment's shifts, the list models and the signals, in table order.
void MqttEntitiesUpdater::finish(const Applied &applied)
{
    ZT_SCOPE("finish");
    if (!applied.stored) {
        // What the message said is not here; the back office has it.
        Q_EMIT messageLost();
        return;
    }
    bool kegsChanged = false;
    for (const QString &text : applied.paidElsewhere)
        Q_EMIT paidElsewhere(text);
    for (const auto &[table, array] : applied.tables) {
        if (table == kClient) {
            m_env->clientModel.update();
        } else if (table == kShift) {
            // Every row refused (a flood of made-up shifts): nothing to read again.
            if (applied.shifts.isEmpty())
                continue;
            const Shift before = m_env->generalShift.value();
            // The held shift's own rows first: its close is heard before another shift is taken.
            QList<Shift> shifts;
            for (const Shift &written : applied.shifts)
                (written.uuid == before.uuid ? shifts.prepend(written) : shifts.append(written));
            for (const Shift &written : std::as_const(shifts)) {
                if (written.type == Shift::GENERAL_TYPE) {
                    // set() announces only a change of uuid or updated_at.
                    const Shift held = m_env->generalShift.value();
                    if (ShiftFlowWork::takesHeardGeneral(held, written))
                        m_env->generalShift.set(written);
                    else if (const QString two = ShiftFlowWork::twoOpenAt(held, written); !two.isEmpty())
                        Q_EMIT twoOpenGeneralShifts(two);
                } else {
                    const Shift personal = m_env->personalShift.value();
                    if (!personal.uuid.isEmpty() && personal.uuid == written.uuid
                        && written.type == Shift::PERSONAL_TYPE && personal.updated_at != written.updated_at)
                        m_env->personalShift.set(written);
                }
            }
            m_env->shiftModel.update();
            const Shift after = m_env->generalShift.value();
            if (before.isOpened() != after.isOpened()) {
                if (after.isOpened())
                    Q_EMIT generalShiftOpen();
                else
                    Q_EMIT generealShiftClose();
            }
            Q_EMIT updateEnvEntity(kShift);
        } else if (table == kShiftTransaction) {
            m_env->shiftTransactionModel.update(m_env->generalShift.value().uuid);
        } else if (table == kOrder) {
            if (!array.isEmpty())
                Q_EMIT needHttpSync(QJsonObject{{kOrder, array}}, kOrder);
            Q_EMIT updateEnvEntity(kOrder);
        } else if (table == kReceiptItem) {
            if (!array.isEmpty())
                Q_EMIT needHttpSync(QJsonObject{{kReceiptItem, array}}, kReceiptItem);
        } else if (table == kReceiptPayment) {
            if (!array.isEmpty())
                Q_EMIT paymentsWritten();
        } else if (table == kKeg) {
            kegsChanged = true;
        } else if (table == kKegAction) {
            Q_EMIT m_env->kegActionModel.modelReset();
            // The actions count the kegs' used volumes anew.
            kegsChanged = true;
        }
    }
    // Once for the kegs and their actions together.
    if (kegsChanged)
        Q_EMIT m_env->kegModel.modelReset();
}

QJsonObject MqttEntitiesUpdater::getMergedJsons(const QJsonObject &received, const QJsonObject &local) const
{
    QJsonObject merged = local;
    for (auto it = received.constBegin(); it != received.constEnd(); ++it) {
        const auto there = merged.find(it.key());
        if (there != merged.end() && *there != it.value())
            *there = it.value();
    }
    return merged;
}

// Each row as the road admits it (its age included). Missing here: the
// received row alone. Known here: the received values merged over the local row.
template <typename Record, typename Read>
QList<Record> MqttEntitiesUpdater::commonRule(const QJsonArray &array, Read readLocal) const
{
    QList<Record> kept;
    const QString table = Record().tableName();
    for (const QJsonValue &value : array) {
        QJsonObject element = value.toObject();
        if (!admitted(table, element))
            continue;
        const QString uuid = element.value(QStringLiteral("uuid")).toString();
        const Record local = readLocal(uuid);
        Record record;
        if (local.isValid()) {
            record = fromJson<Record>(getMergedJsons(element, local.toJson()));
        } else {
            record = fromJson<Record>(element);
        }
        if (record.isValid())
            kept.append(record);
    }
    return kept;
}

// All the rows in one write; when that fails, each alone, so that one row
// the table cannot take keeps only itself out.
template <typename Record, typename Write>
void MqttEntitiesUpdater::writeRowByRowOnFailure(const QList<Record> &kept, const QJsonArray &array, Write write,
                                                 const char *member, const char *failure) const
{
    if (kept.isEmpty()) {
        m_written.insert(Record().tableName(), QJsonArray());
        return;
    }
    QSet<QString> written;
    try {
        // A batch that fails leaves none of its rows before they are tried one by one.
        SqlTransaction batch;
        awaitWrite(write(kept));
        batch.commit();
        for (const Record &record : kept)
            written.insert(record.uuid);
    } catch (const AppException &) {
        for (const Record &record : kept) {
            try {
                awaitWrite(write(QList<Record>{record}));
                written.insert(record.uuid);
            } catch (const AppException &e) {
                Logger::debugInfo(QStringLiteral("%1: received row kept aside: table %2, uuid %3: %4")
                                      .arg(QString::fromLatin1(failure), record.tableName(), record.uuid,
                                           AsyncSQLQuery::failureText(e)),
                                  ZT_FILE, member, __LINE__, Logger::Warning);
            }
        }
    }
    QJsonArray rows;
    for (const QJsonValue &value : array) {
        if (written.contains(value.toObject().value(QStringLiteral("uuid")).toString()))
            rows.append(value);
    }
    m_written.insert(Record().tableName(), rows);
}

template <typename Record, typename Read, typename Write>
void MqttEntitiesUpdater::writeUnderCommonRule(const QJsonArray &array, Read readLocal, Write write,
                                               const char *member, const char *failure) const
{
    try {
        writeRowByRowOnFailure<Record>(commonRule<Record>(array, readLocal), array, write, member, failure);
    } catch (const AppException &) {
        m_written.insert(Record().tableName(), QJsonArray());
        warn(member, failure);
    }
}

// Every element the road admits as received: no local row is read.
template <typename Record, typename Write>
void MqttEntitiesUpdater::writeEachAlone(const QJsonArray &array, Write write, const char *member,
                                         const char *failure) const
{
    try {
        QList<Record> kept;
        for (const QJsonValue &value : array) {
            QJsonObject element = value.toObject();
            if (!admitted(Record().tableName(), element))
                continue;
            const auto record = fromJson<Record>(element);
            if (record.isValid())
                kept.append(record);
        }
        writeRowByRowOnFailure<Record>(kept, array, write, member, failure);
    } catch (const AppException &) {
        warn(member, failure);
    }
}

bool MqttEntitiesUpdater::admitted(const QString &table, QJsonObject &row) const
{
    return !m_received || ReceivedTables::writes(m_received->admit(table, row));
}

void MqttEntitiesUpdater::updateClient(const QJsonArray &array) const
{
    ZT_SCOPE("updateClient");
    try {
        const QList<Client> clients =
            commonRule<Client>(array, [this](const QString &uuid) { return m_logic->client(uuid).client().result(); });
        // One write per client, past the store, whose list the GUI thread
        // reloads afterwards; clients written before a failing one stay.
        for (const Client &client : clients)
            awaitWrite(EntityRepo::insert(static_cast<const SyncEntity *>(&client)));
    } catch (const AppException &) {
        warn("updateClient", "client not inserted");
    }
}

QList<Shift> MqttEntitiesUpdater::updateShift(QJsonArray array) const
{
    ZT_SCOPE("updateShift");
    try {
        QList<Shift> kept;
        for (const QJsonValue &value : array) {
            QJsonObject element = value.toObject();
            // Opened and closed on two terminals, a shift keeps its latest word:
            // an opening heard again reopens nothing, nor does an earlier close win.
            // A shift's plausibility is judged there too (HeardShiftJudge).
            if (!admitted(kShift, element))
                continue;
            const QString uuid = element.value(QStringLiteral("uuid")).toString();
            const QString type = element.value(QStringLiteral("type")).toString();
            const Shift general = m_logic->shift(QString()).shift().result();
            const Shift stored = m_logic->personalShift(uuid).shift().result();
            Shift record;
            if (!stored.isValid()) {
                record = fromJson<Shift>(element);
            } else if (stored.type != Shift::GENERAL_TYPE) {
                record = fromJson<Shift>(getMergedJsons(element, stored.toJson()));
            } else if (general.isValid() && uuid == general.uuid) {
                record = fromJson<Shift>(getMergedJsons(element, general.toJson()));
            } else if ((!general.isValid() || !general.isOpened()) && type == Shift::GENERAL_TYPE) {
                // Merged over its own row like every other branch: the received
                // object carries only the changed properties, and alone it would
                // blank the rest of a shift this terminal already knows.
                record = fromJson<Shift>(getMergedJsons(element, stored.toJson()));
            } else {
                continue;
            }
            if (record.isValid())
                kept.append(record);
        }
        // Past the store as well: the list and the environment follow on the GUI thread.
        if (!kept.isEmpty())
            awaitWrite(EntityRepo::insertV2(kept));
        return kept;
    } catch (const AppException &) {
        warn("updateShift", "shift Not inserted");
    }
    return {};
}

void MqttEntitiesUpdater::updateShiftTransactions(const QJsonArray &array) const
{
    ZT_SCOPE("updateShiftTransactions");
    // Written past the store, whose list follows on the GUI thread (see finish()).
    writeEachAlone<ShiftTransaction>(
        array, [](const QList<ShiftTransaction> &kept) { return EntityRepo::insert(StoreWrites::pointers(kept)); },
        "updateShiftTransactions", "shift transaction not inserted");
}

void MqttEntitiesUpdater::updateOrder(const QJsonArray &array) const
{
    ZT_SCOPE("updateOrder");
    writeUnderCommonRule<Order>(
        array, [this](const QString &uuid) { return m_logic->order(uuid).order().result(); },
        [this](const QList<Order> &kept) { return m_env->orderModel.insert(kept); }, "updateOrder",
        "order not inserted");
}

void MqttEntitiesUpdater::updateReceipt(const QJsonArray &array) const
{
    ZT_SCOPE("updateReceipt");
    writeUnderCommonRule<Receipt>(
        array, [this](const QString &uuid) { return m_logic->receipt(uuid).receipt().result(); },
        [this](const QList<Receipt> &kept) { return m_env->receiptModel.insert(kept); }, "updateReceipt",
        "receipt not inserted");
}

void MqttEntitiesUpdater::updateReceiptItem(const QJsonArray &array) const
{
    ZT_SCOPE("updateReceiptItem");
    writeUnderCommonRule<ReceiptItem>(
        array, [this](const QString &uuid) { return m_logic->receiptItem(uuid).item().result(); },
        [this](const QList<ReceiptItem> &kept) { return m_env->receiptItemModel.insert(kept); }, "updateReceiptItem",
        "receipt item not inserted");
}

void MqttEntitiesUpdater::updateReceiptItemRecipeChange(const QJsonArray &array) const
{
    ZT_SCOPE("updateReceiptItemRecipeChange");
    // Compared with the stored line, removed or not: an echo of a removed line's earlier version stays out.
    writeUnderCommonRule<ReceiptItemRecipeChange>(
        array,
        [this](const QString &uuid) { return m_logic->receiptItem(QString()).recipeChange(uuid).result(); },
        [this](const QList<ReceiptItemRecipeChange> &kept) { return m_env->receiptItemRecipeChangeModel.insert(kept); },
        "updateReceiptItemRecipeChange", "receipt item recipe change not inserted");
}

void MqttEntitiesUpdater::updateReceiptPayment(const QJsonArray &array) const
{
    ZT_SCOPE("updateReceiptPayment");
    writeUnderCommonRule<ReceiptPayment>(
        array, [this](const QString &uuid) { return m_logic->receiptPayment(uuid).receiptPayment().result(); },
        [this](const QList<ReceiptPayment> &kept) { return m_env->receiptPaymentModel.insert(kept); },
        "updateReceiptPayment", "receipt payment not inserted");
}

void MqttEntitiesUpdater::updateKeg(const QJsonArray &array) const
{
    ZT_SCOPE("updateKeg");
    writeUnderCommonRule<Keg>(
        array, [this](const QString &uuid) { return m_logic->keg(uuid).keg().result(); },
        [this](const QList<Keg> &kept) { return m_env->kegModel.insert(kept); }, "updateKeg", "keg not inserted");
}

void MqttEntitiesUpdater::updateKegAction(const QJsonArray &array) const
{
    ZT_SCOPE("updateKegAction");
    // The kegs' used volumes follow the written actions in the database itself.
    writeUnderCommonRule<KegAction>(
        array, [this](const QString &uuid) { return m_logic->keg(QString()).action(uuid).result(); },
        [this](const QList<KegAction> &kept) { return m_env->kegActionModel.insert(kept); }, "updateKegAction",
        "keg action not inserted");
}
