#pragma once

#include "ReturnCommand.h"
#include "services/kkt/base/SellTask.h"

#include <atomic>

// Completes a return that is not registered: prints one non-fiscal return
// receipt of this run's return receipt, its lines and payments, and marks
// the return receipt printed, paid and closed. Handing the document to the
// printer is the point of no return. down() takes the marks back.
class ReturnNonFiskalKktCommand : public ReturnCommand
{
public:
    ReturnNonFiskalKktCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("ReturnNonFiskalKktCommand"); }
    bool passedPointOfNoReturn() const override { return m_passed; }

    // The document's payment lines: cash for a payment of a "cash" type, else cashless.
    QList<Kkt::PaymentItem> createPayments() const;
    // The unit price of a return line: its amount over its quantity, cut toward zero.
    static int unitPrice(int totalAmount, double quantity);

private:
    FlowResult print();
    FlowResult takeBack();
    QList<Kkt::ReceiptItem> receiptLines() const;
    void nonFiskalPrint(const QList<Kkt::PaymentItem> &payments);

    Receipt m_returnReceipt;
    std::atomic<bool> m_passed{false};
};
