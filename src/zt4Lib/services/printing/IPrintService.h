#pragma once

#include "core/IService.h"

#include <QFuture>
#include <QSharedPointer>
#include <QString>

namespace Printing {

class AbstractPrintableDocument;
class IPrintFactory;

// How flows, payment commands and services print: a document on every
// printer that takes it, and card-terminal slips in the background.
class IPrintService : public IService
{
    Q_OBJECT
public:
    using IService::IService;

    // Fails when any printer failed or none takes the document; raises the
    // registry's PrintingException at once when no printer is configured.
    virtual QFuture<void> print(QSharedPointer<Printing::AbstractPrintableDocument> doc) = 0;
    virtual IPrintFactory *getPrintFactory() = 0;

public Q_SLOTS:
    virtual void printAcquiringSlip(QString escapedText) = 0;
};

} // namespace Printing
