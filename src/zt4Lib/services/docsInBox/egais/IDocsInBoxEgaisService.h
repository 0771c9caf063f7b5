#pragma once

#include "core/Futures.h"
#include "core/IService.h"

#include <QList>
#include <QString>

class Nomenclature;
class Receipt;
class ReceiptItem;

// What the receipt-item flows ask of the EGAIS integrator: every change of a
// strong-alcohol line and the withdrawal of a receipt's order. Called on pool
// threads; each call has done its work when it returns.
class IDocsInBoxEgaisService : public IService
{
    Q_OBJECT
public:
    using IService::IService;
    ~IDocsInBoxEgaisService() override = default;

    // A strong-alcohol line was added.
    virtual void sendDxbxInfoForCreateItem(const Nomenclature &nomenclature, const ReceiptItem &item) = 0;
    // A strong-alcohol line was decreased or removed.
    virtual void sendDxbxInfoForDeleteItem(const Nomenclature &nomenclature, const ReceiptItem &item) = 0;
    // The receipt's order is to be withdrawn; failures are logged, not answered.
    virtual VoidFuture deleteOrder(const QString &receiptUuid) = 0;
    // The prices or modifiers of these lines of the receipts changed. Returns
    // at once; the report runs on its own and its failures are logged.
    virtual void sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) = 0;
    // The price or discount of one strong-alcohol line changed. The future
    // finishes once the report is handed on and carries its failure.
    virtual VoidFuture changeReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                         const QString &receiptUuid) = 0;
    // The receipt was paid and is about to be fiscalised on the named register.
    // Does nothing for a legal entity that does not report to EGAIS; fails
    // with a TextException when it cannot be reported.
    virtual VoidFuture closeOrder(const QString &receiptUuid, const QString &kktName) = 0;
    // The receipt's sale was taken back; the same rules as closeOrder.
    virtual VoidFuture returnOrder(const QString &receiptUuid) = 0;
};
