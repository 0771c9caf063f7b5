#pragma once

#include "IPaymentCommand.h"
#include "services/kkt/base/SellTask.h"

#include <QJsonArray>
#include <QStringList>

#include <atomic>
#include <optional>

class LogicService;

// Completes a sale that is not fiscalised: prints one non-fiscal receipt of
// the paid receipts' lines and the entered payments, marks the receipts paid,
// closed and printed, and closes the order when nothing of it is left unpaid.
// Handing the receipt to the printer is the point of no return. down() takes
// the marks back; a printed receipt is not taken back.
class NonFiskalKktCommand : public IPaymentCommand
{
public:
    NonFiskalKktCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("nonFiskalKktCommand"); }
    bool passedPointOfNoReturn() const override { return m_passed; }

    // The receipt lines of the given receipts, as the document prints them.
    QList<Kkt::ReceiptItem> receiptLines(const QList<Receipt> &receipts) const;
    // The document's payment lines.
    static QList<Kkt::PaymentItem> paymentLines(const QJsonArray &payments);
    // The unit price of a line: its amount over its quantity, halves away from zero.
    static int unitPrice(int totalAmount, double quantity);
    // One printed line of an item, priced by the given rule; none for a dish no longer on the menu.
    static std::optional<Kkt::ReceiptItem> printedLine(LogicService *logic, const ReceiptItem &item,
                                                       bool markingByIntegrator, int (*price)(int, double));

private:
    FlowResult print();
    FlowResult takeBack();
    void nonFiskalPrint(const QJsonArray &payments, QList<Receipt> &receipts);

    QJsonArray m_payment;
    QString m_receiptUuid;
    QStringList m_printed;
    std::atomic<bool> m_passed{false};
};
