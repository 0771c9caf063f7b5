#include "LeftToPay.h"

#include "CardOperations.h"
#include "records/PaymentTerminal.h"
#include "services/logic/LogicService.h"

#include <algorithm>

namespace LeftToPay {

Step stepOf(LogicService *logic, const Receipt &receipt)
{
    const bool document = logic->receipt(receipt.uuid).receiptFiscalOf(logic->terminalUuid()).result().isValid();
    if (document && !receipt.is_fiscal)
        return Step::Finish;
    if (!document && !receipt.is_fiscal && !receipt.is_printed)
        return Step::Pay;
    return Step::Settled;
}

QSet<QString> chargedByJournal(const QStringList &receipts)
{
    QSet<QString> charged;
    for (const CardOperation &operation : CardOperations::ofReceipts(receipts)) {
        if (operation.charged())
            charged.insert(operation.paymentUuid);
    }
    return charged;
}

bool stands(const ReceiptPayment &payment, const QSet<QString> &charged, const QString &terminalUuid)
{
    if (!PaymentTerminal::mayBe(payment.terminal_uuid, terminalUuid))
        return false;
    return payment.deleted_at == 0 && (!payment.system_uuid.isEmpty() || charged.contains(payment.uuid));
}

qint64 standingOn(LogicService *logic, const QString &receiptUuid)
{
    const Receipt receipt = logic->receipt(receiptUuid).receipt().result();
    if (receipt.uuid.isEmpty() || stepOf(logic, receipt) != Step::Pay)
        return 0;
    const QSet<QString> charged = chargedByJournal({receiptUuid});
    qint64 standing = 0;
    for (const ReceiptPayment &payment : logic->receipt(receiptUuid).listPayment().result()) {
        if (stands(payment, charged, logic->terminalUuid()))
            standing += payment.amount;
    }
    return standing;
}

Left of(LogicService *logic, const QString &orderUuid)
{
    Left answer;
    bool cutShort = false;
    for (const Receipt &receipt : logic->order(orderUuid).receipts(Receipt::TYPE_FULL).result()) {
        if (receipt.deleted_at != 0)
            continue;
        if (stepOf(logic, receipt) == Step::Pay)
            answer.receipts << receipt;
        else
            cutShort = true;
    }
    // Nothing to pay: the flow finishes what the register answered, whatever is entered.
    if (answer.receipts.isEmpty())
        return answer;
    QStringList pay;
    for (const Receipt &receipt : std::as_const(answer.receipts))
        pay << receipt.uuid;
    const QSet<QString> charged = chargedByJournal(pay);
    qint64 left = 0;
    for (const QString &receipt : std::as_const(pay)) {
        const ReceiptLogic lines = logic->receipt(receipt);
        for (const ReceiptItem &item : lines.items().result()) {
            if (item.deleted_at == 0 && item.receipt_uuid == receipt)
                left += item.total;
        }
        for (const ReceiptPayment &payment : lines.listPayment().result()) {
            if (stands(payment, charged, logic->terminalUuid())) {
                left -= payment.amount;
                cutShort = true;
            }
        }
    }
    if (cutShort)
        answer.amount = std::max<qint64>(0, left);
    return answer;
}

} // namespace LeftToPay
