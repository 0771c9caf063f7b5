#include "OutOfTouchQuestion.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "services/contact/ContactWatch.h"

#include <QJSValue>
#include <QObject>
#include <QThreadPool>

#include <utility>

namespace OutOfTouchQuestion {

QString declinedText()
{
    return QObject::tr("Оплата не проведена: проверьте заказ на другом терминале");
}

QString declinedReturnText()
{
    return QObject::tr("Возврат не проведён: проверьте заказ на другом терминале");
}

namespace {

QFuture<FlowResult> askThen(ContactWatch *watch, ContactWatch::Act act, const QString &logged, const QString &declined,
                            std::function<QFuture<FlowResult>()> go)
{
    const QFuture<bool> asked = watch ? watch->askBeforePaying(act) : QtFuture::makeReadyFuture(true);
    return PoolWork::chain(asked, QThreadPool::globalInstance(), [logged, declined, go = std::move(go)](bool yes) {
        if (yes)
            return go();
        ZT_LOG(logged, "askThen", Logger::Info);
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(declined)});
    });
}

} // namespace

QFuture<FlowResult> thenPay(ContactWatch *watch, const QString &orderUuid, std::function<QFuture<FlowResult>()> pay)
{
    return askThen(watch, ContactWatch::Act::Payment,
                   QStringLiteral("order %1 not paid: out of touch, the cashier declined").arg(orderUuid),
                   declinedText(), std::move(pay));
}

QFuture<FlowResult> thenReturn(ContactWatch *watch, const QString &receiptUuid,
                               std::function<QFuture<FlowResult>()> giveBack)
{
    return askThen(watch, ContactWatch::Act::Return,
                   QStringLiteral("receipt %1 not returned: out of touch, the cashier declined").arg(receiptUuid),
                   declinedReturnText(), std::move(giveBack));
}

} // namespace OutOfTouchQuestion
