#pragma once

#include "records/Order.h"

#include <QString>

class AppEnv;
class LogicService;

// The order-level steps the payment commands share. Pool work: each waits
// for its queries and writes.
namespace PaymentOrderSteps {

// Only the exact text "standard" counts as the standard schema.
bool isStandardSchema(AppEnv *env);

// Closes the order (paid, closed, closed_at) when it has no live unpaid sale
// receipt left, else leaves it as stored. Works on the stored row, never on
// the environment's copy, which may be older than the database. Answers the
// order as it now is.
Order closeIfPaid(AppEnv *env, LogicService *logic, const QString &orderUuid);
// Reopens the order when it is closed by the same test; the undo of closeIfPaid.
Order reopenIfClosed(AppEnv *env, LogicService *logic, const QString &orderUuid);

// Hands the order to the environment on the GUI thread, only while the
// environment still holds that order: a payment never makes another order
// current. Returns once done.
void refreshCurrentOrder(AppEnv *env, const Order &order);

} // namespace PaymentOrderSteps
