#pragma once

#include "services/printing/AbstractPrintableDocument.h"

#include <QString>

namespace Printing {

// A card terminal's slip, printed as it came: one line for each "\n" of the
// terminal's text.
class AcquiringSlipDocument : public AbstractPrintableDocument
{
public:
    AcquiringSlipDocument(const QString &slip, const AppEnv *env);

    // Fills the lines at once, on the calling thread.
    QFuture<void> init() override;

    // The slip cut at each backslash followed by "n", every line trimmed.
    static QStringList slipLines(const QString &slip);

private:
    const QString m_slip;
};

} // namespace Printing
