#pragma once

#include "core/Futures.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/SqlTransaction.h"
#include "services/businessaccess/BusinessAccessService.h"

#include <QByteArray>
#include <QFuture>
#include <QThreadPool>
#include <QVariant>

#include <utility>

class AppEnv;
class LogicService;
class Order;
class UserAccessService;

// What the order and receipt-item flows share: the pool task with its one
// failure handler, the business guard, and the hand-over of the current order
// to the GUI thread.
namespace FlowWork {

// [message, description] of a failure.
FlowResult failure(const AppException &exception);
// The failure logged as one warning line under the flow's source file, then answered.
FlowResult loggedFailure(const AppException &exception, const QByteArray &file);

// Runs work as one task of the global pool. An AppException it raises is
// logged and answered as [message, description]; any other exception ends
// the future.
template <typename Work>
QFuture<FlowResult> onPool(const QByteArray &file, Work work)
{
    return PoolWork::run(QThreadPool::globalInstance(), [file, work = std::move(work)]() -> FlowResult {
        try {
            return work();
        } catch (const AppException &e) {
            return loggedFailure(e, file);
        }
    });
}

// Asks the business guard and raises a TextException with the flow's title
// and the guard's reason when it refuses. Waits for the guard's queries, so
// only pool work calls it.
void guard(BusinessAccessService *service, BusinessAccessService::Action action, const QVariant &argument,
           const QString &title);

// The stored order a flow is about to change may change now: read afresh, since
// another terminal may have paid, closed or removed it while this one still
// shows it. Then the business guard's edit rule for that order; a printed
// pre-bill needs the dangerous-operation right. Raises a TextException with the
// title and the reason. An empty uuid (no order chosen) goes to the rule alone.
// Called under the order's lock, before anything is written.
void guardStoredOrder(BusinessAccessService *business, LogicService *logic, UserAccessService *access,
                      const QString &orderUuid, const QString &title);

// The line belongs to the order the flow acts on: a line of another order is
// refused. An empty uuid, or one naming no line, is left to the flow.
void guardLineOf(LogicService *logic, const QString &itemUuid, const QString &orderUuid, const QString &title);

// Makes the order current on the GUI thread, which owns the environment, and
// returns once it is: a flow's result is never reported before its order is
// in place. Called on the GUI thread it sets the order at once.
void setCurrentOrder(AppEnv *env, const Order &order);

// Waits for a store or queue write and raises its failure.
inline void wait(VoidFuture future)
{
    future.waitForFinished();
}

// Gives each changed record (one with a marked property) the time of the
// change, unless it carries a later one already. Peers and the back office
// take a received row unless it is older than theirs, so a change left with
// its old time is undone by the next echo of the version before it.
template <typename Record>
QList<Record> stamped(QList<Record> records, qint64 now)
{
    for (Record &record : records) {
        if (record.changeMask() != 0 && record.updated_at < now)
            record.set_updated_at(now);
    }
    return records;
}

} // namespace FlowWork
