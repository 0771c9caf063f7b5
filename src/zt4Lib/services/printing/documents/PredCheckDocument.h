#pragma once

#include "PrintOrder.h"
#include "services/printing/AbstractPrintableDocument.h"

#include <QString>

namespace Printing {

// The guest bill printed before payment: the order's heading, every live dish
// with its modifiers, the totals, optional point and Wi-Fi lines, the order
// comment and, when tips are on, the tips QR block.
class PredCheckDocument : public AbstractPrintableDocument
{
public:
    PredCheckDocument(const QString &orderUuid, const AppEnv *env);

    // Loads the order and lays the bill out on the global pool; the document
    // stays alive until the future has finished. An order without lines fails
    // it with PrintingException NothingToPrint.
    QFuture<void> init() override;

private:
    void layOut();

    QString m_orderUuid;
    PrintOrder m_order;
};

} // namespace Printing
