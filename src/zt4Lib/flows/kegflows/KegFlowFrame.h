#pragma once

#include "env/AppEnv.h"
#include "flows/FlowLocks.h"
#include "flows/FlowWork.h"
#include "flows/PaymentCommand/CommandTransaction.h"

#include <QDateTime>
#include <QUuid>

// What the keg flows share: the body runs on the pool under the keg's hold,
// inside one transaction of its own. The hold comes before BEGIN IMMEDIATE,
// as a pour takes it: a pour holds the keg and then waits for the write lock,
// so holding the write lock first and then waiting for the keg would stall
// both until the busy time-out. A body that answers a refusal (a non-empty
// list) or raises leaves nothing behind; a body that answers the empty list
// is committed, and the keg lists hear of it once, after the commit. The
// changes it queued reach the other terminals only with that commit.
namespace KegFlowFrame {

template <typename Body>
QFuture<FlowResult> run(AppEnv *env, const QByteArray &file, const QString &kegUuid, Body body)
{
    return FlowWork::onPool(file, [env, kegUuid, body = std::move(body)]() -> FlowResult {
        FlowLocks::Hold held;
        if (!kegUuid.isEmpty())
            held = FlowLocks::hold(FlowLocks::kegKey(kegUuid));
        FlowResult answer;
        {
            CommandTransaction transaction;
            answer = body();
            if (!answer.isEmpty())
                return answer;
            transaction.commit();
        }
        Q_EMIT env->kegModel.modelReset();
        return answer;
    });
}

inline QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

inline qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// The dialog sends a day as the midnight that starts it; the keg lasts to its last second.
inline qint64 endOfDay(qint64 day)
{
    return day == 0 ? 0 : day + 86399;
}

// A text argument; a tap the dialog leaves unchosen comes as the number 0 and reads as none.
inline QString text(const QJsonObject &args, const QString &key)
{
    return args.value(key).toString();
}

} // namespace KegFlowFrame
