#pragma once

#include "services/printing/AbstractPrintableDocument.h"

#include <QString>

namespace Printing {

// The EGAIS receipt of an order: the link the integrator answered, printed as
// one centred text that wraps as the paper does.
class EgaisReceiptDocument : public AbstractPrintableDocument
{
public:
    EgaisReceiptDocument(const QString &text, const AppEnv *env);

    // Fills the document at once, on the calling thread.
    QFuture<void> init() override;

private:
    QString m_text;
};

} // namespace Printing
