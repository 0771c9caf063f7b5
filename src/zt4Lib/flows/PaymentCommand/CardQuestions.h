#pragma once

#include "CardOperations.h"

#include <QFuture>
#include <QList>
#include <QString>

class IAcquiringService;
class LogicService;
class AppEnv;

// Card operations a payment cut short left "sent": the terminal may have
// moved the money or not, and only its slip tells. Each is put to the cashier
// through the core's request ("main.request_dialog"), and the answer is
// stored: "yes" keeps the charge (or the refund) as made, "no" drops it. A
// charge kept takes the terminal's operation when the terminal's answer about
// its last operation names a charge of that amount.
namespace CardQuestions {

QString purchaseText(qint64 amount);
QString refundText(qint64 amount);
// Why a charge confirmed without the terminal's operation is not refunded through the terminal.
QString refundByHandText(qint64 amount);
// The dialog's title: the terminal that serves the operation's payment type.
QString titleFor(IAcquiringService *service, const CardOperation &operation);

// Asks about each operation in turn and stores each answer before the next
// question. Pool work; finishes once every question is answered, fails when
// no terminal service can ask, is cancelled when a question is dropped.
QFuture<void> settle(AppEnv *env, LogicService *logic, IAcquiringService *service, QList<CardOperation> sent);

// Stores the cashier's answer about one operation, with the terminal's
// operation when one is known. Pool work.
void store(AppEnv *env, LogicService *logic, CardOperation operation, bool made,
           const QString &systemUuid = QString());

} // namespace CardQuestions
