#include "MqttEntitiesUpdater.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/received/ReceivedTables.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>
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
const QString kReceiptFiscal = QStringLiteral("receipt_fiscal");
const QString kKeg = QStringLiteral("keg");
const QString kKegAction = QStringLiteral("keg_action");

void warn(const char *function, const char *text)
{
    Logger::debugInfo(QString::fromLatin1(text), ZT_FILE, function, __LINE__, Logger::Warning);
}

// Of a display's lines, those it may touch, stamped with this terminal's clock: live lines of
// receipts open here (not paid, not fiscalised, not removed). Read on the task's connection.
QJsonObject displayContent(const QJsonArray &lines)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonArray kept;
    for (const QJsonValue &value : lines) {
        QJsonObject line = value.toObject();
        const QString uuid = line.value(QStringLiteral("uuid")).toString();
        QSqlQuery query = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT 1 FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid WHERE i.uuid = ? "
                           "AND ifnull(i.deleted_at, 0) = 0 AND ifnull(r.deleted_at, 0) = 0 AND ifnull(r.is_paid, 0) = 0 "
                           "AND ifnull(r.is_fiscal, 0) = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM receipt_fiscal f WHERE f.receipt_uuid = r.uuid)"),
            {uuid});
        if (!query.next()) {
            Logger::debugInfo(QStringLiteral("a display's status of line %1 not taken: no live line of an open receipt")
                                  .arg(uuid),
                              ZT_FILE, "displayContent", __LINE__, Logger::Warning);
            continue;
        }
        line.insert(QStringLiteral("updated_at"), now);
        kept.append(line);
    }
    return kept.isEmpty() ? QJsonObject() : QJsonObject{{kReceiptItem, kept}};
}

} // namespace

MqttEntitiesUpdater::MqttEntitiesUpdater(AppEnv *env, LogicService *logic, QObject *parent)
    : QObject(parent)
    , m_env(env)
    , m_logic(logic)
    , m_followUp(env)
{
    connect(&m_followUp, &ReceivedFollowUp::generalShiftOpened, this, &MqttEntitiesUpdater::generalShiftOpen);
    connect(&m_followUp, &ReceivedFollowUp::generalShiftClosed, this, &MqttEntitiesUpdater::generealShiftClose);
    connect(&m_followUp, &ReceivedFollowUp::told, this, &MqttEntitiesUpdater::told);
    connect(&m_followUp, &ReceivedFollowUp::tableWritten, this, &MqttEntitiesUpdater::tableWritten);
}

MqttEntitiesUpdater::~MqttEntitiesUpdater()
{
    // The pool part never waits for this thread, so this wait ends.
    m_running.waitForFinished();
    // Cancelled, not done: their step here never ran, and what waits on them (the owning
    // service's, being destroyed around this) must not run either.
    for (Pending &pending : m_queue) {
        pending.done->future().cancel();
        pending.done->finish();
    }
}

const QStringList &MqttEntitiesUpdater::tables()
{
    // A fiscal record follows the payment it fiscalised, in the same message.
    static const QStringList list{kClient,       kShift,          kShiftTransaction, kOrder, kReceipt, kReceiptItem,
                                  kRecipeChange, kReceiptPayment, kReceiptFiscal,    kKeg,   kKegAction};
    return list;
}

VoidFuture MqttEntitiesUpdater::update(const ProvenMessage &message, bool fromMain)
{
    ZT_SCOPE("update");
    return queue(message.object().value(QStringLiteral("content")).toObject(), message.from(), fromMain);
}

VoidFuture MqttEntitiesUpdater::updateOwnRows(const ProvenMessage &message, const QString &self)
{
    ZT_SCOPE("updateOwnRows");
    return queue(message.object().value(QStringLiteral("content")).toObject(), self, false);
}

VoidFuture MqttEntitiesUpdater::updateFromDevice(const DisplayRow &row)
{
    ZT_SCOPE("updateFromDevice");
    return queue(QJsonObject{{kReceiptItem, row.lines()}}, row.device(), false, true);
}

VoidFuture MqttEntitiesUpdater::queue(const QJsonObject &content, const QString &sender, bool fromMain, bool display)
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_queue.append({content, sender, fromMain, display, done});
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
                                                                     fromMain = next.fromMain, display = next.display] {
        try {
            return apply(display ? displayContent(content.value(kReceiptItem).toArray()) : content, sender, fromMain);
        } catch (...) {
            // The members handle their own failures; anything else must not stop the queue.
            warn("update", "change message not applied");
            Applied lost;
            lost.committed = false;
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
    ReceivedTables received(SenderPolicy::peer(sender, fromMain), content, m_env, m_logic, m_math);
    // The whole message or none of it: a kill half way through would leave, say, an order
    // closed without the payment that closed it. A failure throws, and the message is lost.
    return {received.store(tables()), true};
}

// GUI thread: the rows passed on to the back office, then the step both roads share.
void MqttEntitiesUpdater::finish(const Applied &applied)
{
    ZT_SCOPE("finish");
    if (!applied.committed) {
        // What the message said is not here; the back office has it.
        Q_EMIT messageLost();
        return;
    }
    // What goes on to the back office is what was written here.
    for (const ReceivedTables::Table &table : applied.stored.tables) {
        if ((table.name == kOrder || table.name == kReceiptItem) && !table.written.isEmpty())
            Q_EMIT needHttpSync(QJsonObject{{table.name, table.written}}, table.name);
    }
    m_followUp.follow(applied.stored);
}
