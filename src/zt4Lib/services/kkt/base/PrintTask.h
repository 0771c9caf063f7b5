#pragma once

#include "ITask.h"
#include "services/printing/AbstractPrintableDocument.h"

#include <QSharedPointer>

namespace Kkt {

// Prints a non-fiscal document on the register.
class PrintTask : public ITask
{
public:
    enum PrintMode : int {
        // The document drawn as one raster image of the width.
        AsImage = 0,
        // The document's primitives, laid out by the register.
        AsPrimitives = 1,
    };

    PrintTask(const QSharedPointer<Printing::AbstractPrintableDocument> &document, int width, int printMode)
        : ITask(Print, true)
        , document(document)
        , width(width)
        , printMode(printMode)
    {
    }

    QString getNameTask() const override { return QStringLiteral("Print"); }

    const QSharedPointer<Printing::AbstractPrintableDocument> document;
    // The register's receipt line in pixels.
    const int width;
    const int printMode;
};

} // namespace Kkt
