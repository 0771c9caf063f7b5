#pragma once

#include "core/Futures.h"

#include <QFuture>
#include <QString>

#include <functional>

class ContactWatch;

// Before a payment flow pays: out of touch with the point's other writers, the
// order may have been changed or paid on another terminal, so the cashier is
// asked first (ContactWatch::askBeforePaying). "Yes" or in touch runs pay; "no"
// pays nothing and answers declinedText(). Pool work.
namespace OutOfTouchQuestion {

QString declinedText();
QFuture<FlowResult> thenPay(ContactWatch *watch, const QString &orderUuid, std::function<QFuture<FlowResult>()> pay);

} // namespace OutOfTouchQuestion
