#include "HeardOrderNumbers.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "queries/OrderNumberFacts.h"
#include "queries/ShiftLogic.h"
#include "services/witness/OrderNumberMark.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

#include <utility>

namespace {

struct Heard
{
    QList<Order> moved;
    QStringList told;
};

// Gives the order the shift's next number, stamped now, and queues it as any edit of it:
// answers the number it had and the order as stored. Under the caller's transaction.
std::pair<int, Order> moveOn(AppEnv *env, const ShiftLogic &logic, const QString &uuid, qint64 now)
{
    QSqlQuery before = AsyncSQLQuery::execHere(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {uuid});
    const int from = before.next() ? before.value(0).toInt() : 0;
    before.finish();
    Order order = logic.renumberOrder(uuid, now).result();
    order.set_number(order.number);
    OrderNumberMark::gave(order.shift_uuid, order.number);
    env->syncModel.insertV2(&order).waitForFinished();
    return {from, order};
}

// Whether an order of this terminal holds the number beside the moved one: made here, or paid or
// fiscalised here (a copy put back has lost what it made, not what its payments say).
bool heldHere(const QString &shift, int number, const QString &moved, const QString &terminal)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT COUNT(*) FROM `order` o LEFT JOIN order_number_fact f ON f.order_uuid = o.uuid "
                       "WHERE o.shift_uuid = ? AND o.number = ? AND o.uuid <> ? AND o.deleted_at IS NULL "
                       "AND (ifnull(f.made_here, 0) <> 0 OR EXISTS (SELECT 1 FROM receipt r JOIN receipt_payment p "
                       "ON p.receipt_uuid = r.uuid WHERE r.order_uuid = o.uuid AND p.terminal_uuid = ?) "
                       "OR EXISTS (SELECT 1 FROM receipt r JOIN receipt_fiscal g ON g.receipt_uuid = r.uuid "
                       "WHERE r.order_uuid = o.uuid AND g.terminal_uuid = ?))"),
        {shift, number, moved, terminal, terminal});
    return query.next() && query.value(0).toInt() > 0;
}

} // namespace

HeardOrderNumbers::HeardOrderNumbers(AppEnv *env, QObject *parent) : QObject(parent), m_env(env)
{
}

QString HeardOrderNumbers::movedText(int from, int to, bool movedHere, bool heldHere)
{
    const char *text = movedHere
        ? (heldHere ? "Заказ №%1 этого терминала теперь №%2: номер %1 уже у другого заказа этого терминала"
                    : "Заказ №%1 этого терминала теперь №%2: номер %1 уже у заказа другого терминала")
        : (heldHere ? "Заказ №%1 другого терминала теперь №%2: номер %1 остаётся у заказа этого терминала"
                    : "Заказ №%1 другого терминала теперь №%2: номер %1 остаётся у другого заказа");
    return QCoreApplication::translate("HeardOrderNumbers", text).arg(from).arg(to);
}

QString HeardOrderNumbers::bothPrintedText(int number)
{
    return QCoreApplication::translate("HeardOrderNumbers",
                                       "Заказ №%1 открыт и на другом терминале: номер напечатан на обоих, "
                                       "номера не меняются")
        .arg(number);
}

QString HeardOrderNumbers::gaveWayText(int from, int to)
{
    return QCoreApplication::translate("HeardOrderNumbers",
                                       "Заказ №%1 теперь №%2: другой терминал напечатал этот заказ под №%2")
        .arg(from)
        .arg(to);
}

bool HeardOrderNumbers::yieldBeforePrinting(AppEnv *env, const QString &orderUuid)
{
    const QString shift = env->generalShift.value().uuid;
    if (shift.isEmpty() || orderUuid.isEmpty())
        return false;
    const ShiftLogic logic(shift);
    SqlTransaction together;
    const ShiftLogic::SharedNumbers shared = logic.sharedNumbers().result();
    if (!shared.yielding.contains(orderUuid))
        return false;
    const auto [from, order] = moveOn(env, logic, orderUuid, QDateTime::currentSecsSinceEpoch());
    together.commit();
    ZT_LOG(QStringLiteral("order %1 takes number %2 before printing: %3").arg(orderUuid).arg(order.number).arg(movedText(from, order.number, true,
                                                       heldHere(shift, from, orderUuid, env->terminalUuid.value()))),
           "HeardOrderNumbers::yieldBeforePrinting", Logger::Info);
    // The lists read the renumbered order again.
    QMetaObject::invokeMethod(
        &env->orderModel,
        [env, uuid = orderUuid] {
            Q_EMIT env->orderModel.ordersWritten({uuid});
            Q_EMIT env->orderModel.modelReset();
        },
        Qt::QueuedConnection);
    return true;
}

void HeardOrderNumbers::printed(AppEnv *env, const QString &orderUuid, qint64 now)
{
    if (OrderNumberFacts::printedHere(orderUuid, now))
        sendAnew(env, {orderUuid}, now);
}

void HeardOrderNumbers::sendAnew(AppEnv *env, const QStringList &orderUuids, qint64 now)
{
    for (const QString &uuid : orderUuids) {
        AsyncSQLQuery::execHere(QStringLiteral("UPDATE `order` SET updated_at = MAX(ifnull(updated_at, 0), ?) WHERE uuid = ?"),
                                {now, uuid});
        QSqlQuery stored = AsyncSQLQuery::execHere(QStringLiteral("SELECT * FROM `order` WHERE uuid = ?"), {uuid});
        if (!stored.next())
            continue;
        Order order;
        order.fromRow(stored);
        stored.finish();
        order.set_number(order.number);
        order.set_printed_number(order.printed_number);
        order.set_updated_at(order.updated_at);
        env->syncModel.insertV2(&order).waitForFinished();
        ZT_LOG(QStringLiteral("order %1 goes out again under its printed number %2").arg(uuid).arg(order.printed_number),
               "HeardOrderNumbers::sendAnew", Logger::Info);
    }
}

QFuture<void> HeardOrderNumbers::heard(const QString &table)
{
    const QString shift = m_env->generalShift.value().uuid;
    // A printed ticket or receipt of another terminal's order comes with its lines or receipt.
    const bool numbersTold = table == QLatin1String("order") || table == QLatin1String("receipt") ||
                             table == QLatin1String("receipt_item");
    if (!numbersTold || shift.isEmpty())
        return QtFuture::makeReadyFuture();
    AppEnv *env = m_env;
    const QString terminal = m_env->terminalUuid.value();
    const QFuture<Heard> judged = AsyncSQLQuery::offGuiThread([env, shift, terminal]() {
        const ShiftLogic logic(shift);
        Heard heard;
        // Read first: the write lock is taken only when there is something to do.
        if (logic.sharedNumbers().result().isEmpty() && logic.movedElsewhere().result().isEmpty()
            && logic.gaveWayHere().result().isEmpty())
            return heard;
        // The new numbers, their queue rows and the marks of what was told are stored together
        // or not at all; asked again under the lock, earliest first, each taking the next number
        // as the ones before left it.
        SqlTransaction together;
        const ShiftLogic::SharedNumbers shared = logic.sharedNumbers().result();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (const QString &uuid : shared.toMove) {
            const auto [from, order] = moveOn(env, logic, uuid, now);
            heard.moved << order;
            heard.told << movedText(from, order.number, true, heldHere(shift, from, uuid, terminal));
        }
        for (const ShiftLogic::MovedNumber &other : shared.toMoveElsewhere)
            OrderNumberFacts::toMoveElsewhere(other.uuid, other.from);
        // Its cashier was told this; so is ours, in the same words.
        for (const ShiftLogic::MovedNumber &other : logic.movedElsewhere().result()) {
            OrderNumberFacts::told(other.uuid, now);
            heard.told << movedText(other.from, other.to, false, heldHere(shift, other.from, other.uuid, terminal));
        }
        // The guest's paper from here carries the number that gave way.
        for (const ShiftLogic::MovedNumber &gave : logic.gaveWayHere().result()) {
            OrderNumberFacts::gaveWayTold(gave.uuid, now);
            heard.told << gaveWayText(gave.from, gave.to);
        }
        for (const QString &uuid : shared.bothPrinted) {
            OrderNumberFacts::told(uuid, now);
            QSqlQuery stored =
                AsyncSQLQuery::execHere(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {uuid});
            if (stored.next())
                heard.told << bothPrintedText(stored.value(0).toInt());
        }
        together.commit();
        return heard;
    });
    return AsyncSQLQuery::applyOnGuiThread(this, judged, [](HeardOrderNumbers *self, const Heard &heard) {
        for (const QString &text : heard.told) {
            ZT_LOG(text, "HeardOrderNumbers::heard", Logger::Info);
            Q_EMIT self->told(text);
        }
        for (const Order &order : heard.moved) {
            if (self->m_env->order.value().uuid == order.uuid)
                self->m_env->order.set(order);
        }
        if (heard.moved.isEmpty())
            return;
        // Named, so the lists read only the renumbered orders again.
        QStringList uuids;
        for (const Order &order : heard.moved)
            uuids << order.uuid;
        Q_EMIT self->m_env->orderModel.ordersWritten(uuids);
        Q_EMIT self->m_env->orderModel.modelReset();
    });
}
