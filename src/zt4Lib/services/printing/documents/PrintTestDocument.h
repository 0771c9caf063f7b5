#pragma once

#include "services/printing/AbstractPrintableDocument.h"

namespace Printing {

// The test page of a newly saved printer or register: which terminal, point
// and build it belongs to.
class PrintTestDocument : public AbstractPrintableDocument
{
public:
    explicit PrintTestDocument(const AppEnv *env);

    // Fills the page at once, on the calling thread.
    QFuture<void> init() override;
};

} // namespace Printing
