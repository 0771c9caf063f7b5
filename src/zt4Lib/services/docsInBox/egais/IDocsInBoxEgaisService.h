#pragma once

#include "core/IService.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"

#include <QList>

// What the receipt-item flows tell the EGAIS integrator: the items of
// receipts whose prices or modifiers changed. The call returns at once; the
// report runs its own asynchronous work and its outcome never reaches the
// caller. Callable from any thread.
class IDocsInBoxEgaisService : public IService
{
    Q_OBJECT
public:
    using IService::IService;
    ~IDocsInBoxEgaisService() override = default;

    virtual void sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) = 0;
};
