#pragma once

#include "records/Receipt.h"
#include "records/ReceiptPayment.h"

#include <QSet>
#include <QString>
#include <QStringList>

class LogicService;

// How paying an open order again sees its receipts after a sale cut short,
// read alike by the payment page and the payment flow: which receipts are
// still to pay, which the register answered (finished without a charge) and
// which are settled, and which card charges stand. Pool work only.
namespace LeftToPay {

enum class Step { Pay, Finish, Settled };

// A receipt with a fiscal document of this terminal but without its flag was
// cut short after the register answered; one with neither, not printed
// either, is still to be paid, also when a cut-short sale marked it paid or
// another terminal's document reached it.
Step stepOf(LogicService *logic, const Receipt &receipt);

// The payments of the receipts that the card journal holds as charged.
QSet<QString> chargedByJournal(const QStringList &receipts);

// A payment that stands: live, this terminal's (`terminalUuid`, or naming
// none), and charged by it (its operation stored, or the journal's word in
// `charged`). Another terminal's charge is no part of this terminal's sale.
bool stands(const ReceiptPayment &payment, const QSet<QString> &charged, const QString &terminalUuid);

// What the charges that stand for one receipt still to pay have paid of it.
qint64 standingOn(LogicService *logic, const QString &receiptUuid);

// What is left to pay of the order once a sale was cut short: the live lines
// of the receipts still to pay less the charges that stand for them.
struct Left
{
    // -1 when no receipt of the order has its document and no charge stands
    // (the whole order is due), or when no receipt is left to pay.
    qint64 amount = -1;
    // The receipts still to pay.
    QList<Receipt> receipts;
};
Left of(LogicService *logic, const QString &orderUuid);

} // namespace LeftToPay
