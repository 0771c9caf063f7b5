#pragma once

#include "core/Futures.h"
#include "core/IService.h"

#include <QList>
#include <QString>

class Nomenclature;
class Receipt;
class ReceiptItem;

// What the flows and payment commands ask of the EGAIS reporting: every change
// of a strong-alcohol item and the closing, deletion and return of a receipt's
// order. A legal entity that does not report to EGAIS makes each call a no-op.
class IDocsInBoxEgaisService : public IService
{
    Q_OBJECT
public:
    using IService::IService;
    ~IDocsInBoxEgaisService() override = default;

    // A strong-alcohol item was added. On the calling pool thread; returns when
    // reported, raising the failure.
    virtual void sendDxbxInfoForCreateItem(const Nomenclature &nomenclature, const ReceiptItem &item) = 0;
    // A strong-alcohol item was decreased or removed; the same rules.
    virtual void sendDxbxInfoForDeleteItem(const Nomenclature &nomenclature, const ReceiptItem &item) = 0;
    // The prices of these items of the receipts changed: one change per
    // strong-alcohol product and receipt. The same rules.
    virtual void sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) = 0;

    // One item operation of the product of the item; the future carries the
    // failure as a TextException (integrator refusals are recorded, not raised).
    virtual VoidFuture addReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                      const QString &receiptUuid) = 0;
    virtual VoidFuture changeReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                         const QString &receiptUuid) = 0;
    virtual VoidFuture deleteReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                         const QString &receiptUuid) = 0;
    // The receipt was paid and is about to be fiscalised on the named register.
    // Fails with a TextException when the integrator refuses it or the register
    // name is empty.
    virtual VoidFuture closeOrder(const QString &receiptUuid, const QString &kktName) = 0;
    // The receipt's order is withdrawn; failures are logged, not answered.
    virtual VoidFuture deleteOrder(const QString &receiptUuid) = 0;
    // The receipt's sale was taken back; failures are logged, not answered.
    virtual VoidFuture returnOrder(const QString &receiptUuid) = 0;
};
