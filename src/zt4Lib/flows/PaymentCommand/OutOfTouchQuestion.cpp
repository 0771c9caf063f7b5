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

QFuture<FlowResult> thenPay(ContactWatch *watch, const QString &orderUuid, std::function<QFuture<FlowResult>()> pay)
{
    const QFuture<bool> asked = watch ? watch->askBeforePaying() : QtFuture::makeReadyFuture(true);
    return PoolWork::chain(asked, QThreadPool::globalInstance(), [orderUuid, pay = std::move(pay)](bool yes) {
        if (yes)
            return pay();
        ZT_LOG(QStringLiteral("order %1 not paid: out of touch, the cashier declined").arg(orderUuid), "thenPay",
               Logger::Info);
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(declinedText())});
    });
}

} // namespace OutOfTouchQuestion
