#include "HeardOrderNumbers.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "queries/ShiftLogic.h"

#include <QDateTime>

HeardOrderNumbers::HeardOrderNumbers(AppEnv *env, QObject *parent) : QObject(parent), m_env(env)
{
}

QFuture<void> HeardOrderNumbers::heard(const QString &table)
{
    const QString shift = m_env->generalShift.value().uuid;
    if (table != QLatin1String("order") || shift.isEmpty())
        return QtFuture::makeReadyFuture();
    AppEnv *env = m_env;
    const QFuture<QList<Order>> renumbered = AsyncSQLQuery::offGuiThread([env, shift]() {
        const ShiftLogic logic(shift);
        QList<Order> orders;
        // Read first: the write lock is taken only when there is something to number.
        if (logic.sharedNumbers().result().isEmpty())
            return orders;
        // The new numbers and their queue rows are stored together or not at all; asked again
        // under the lock, earliest first, each taking the next number as the ones before left it.
        SqlTransaction together;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (const QString &uuid : logic.sharedNumbers().result()) {
            Order order = logic.renumberOrder(uuid, now).result();
            order.set_number(order.number);
            env->syncModel.insertV2(&order).waitForFinished();
            orders << order;
        }
        together.commit();
        return orders;
    });
    return AsyncSQLQuery::applyOnGuiThread(this, renumbered, [](HeardOrderNumbers *self, const QList<Order> &orders) {
        for (const Order &order : orders) {
            ZT_LOG(QStringLiteral("order %1 takes number %2: another terminal's order opened with its number first")
                       .arg(order.uuid)
                       .arg(order.number),
                   "HeardOrderNumbers::heard", Logger::Info);
            if (self->m_env->order.value().uuid == order.uuid)
                self->m_env->order.set(order);
        }
        if (orders.isEmpty())
            return;
        // Named, so the lists read only the renumbered orders again.
        QStringList uuids;
        for (const Order &order : orders)
            uuids << order.uuid;
        Q_EMIT self->m_env->orderModel.ordersWritten(uuids);
        Q_EMIT self->m_env->orderModel.modelReset();
    });
}
