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

// The same before a return gives money back: another terminal may hold the receipt's newer rows
// (returned there already). "No" returns nothing and answers declinedReturnText().
QString declinedReturnText();
QFuture<FlowResult> thenReturn(ContactWatch *watch, const QString &receiptUuid,
                               std::function<QFuture<FlowResult>()> giveBack);

} // namespace OutOfTouchQuestion
