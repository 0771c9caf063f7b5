#pragma once

#include "services/kkt/base/SellTask.h"
#include "services/printing/AbstractPrintableDocument.h"

#include <QHash>
#include <QList>
#include <QString>

namespace Printing {

// The paper receipt of a sale or return settled without a register, laid out
// as a cash receipt: lines with their VAT, the total, VAT sums, payments and
// change, cashier, place of settlement, seller's tax number and the time.
class FakeFiscalDocument : public AbstractPrintableDocument
{
public:
    FakeFiscalDocument(bool isReturn, int receiptNumber, const QString &inn, const QList<Kkt::ReceiptItem> &items,
                       const QList<Kkt::PaymentItem> &payments, const AppEnv *env);

    // The tax inside an amount that includes it, truncated; 0 for an unknown code.
    int sumByVat(const QString &vat, int amount) const;

    // Lays the receipt out at once, on the calling thread.
    QFuture<void> init() override;

private:
    QList<QString> m_vatOrder;
    QHash<QString, QString> m_vatNames;
    bool m_isReturn;
    int m_receiptNumber;
    QString m_inn;
    QList<Kkt::ReceiptItem> m_items;
    QList<Kkt::PaymentItem> m_payments;
};

} // namespace Printing
