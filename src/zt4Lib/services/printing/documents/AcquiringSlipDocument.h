#pragma once

#include "services/printing/AbstractPrintableDocument.h"

#include <QString>
#include <QStringList>

namespace Printing {

// The slip of a card operation as the acquiring terminal returned it, one
// centred text per line; the terminal's control lines ("~S", "~Q") are left out.
class AcquiringSlipDocument : public AbstractPrintableDocument
{
public:
    // The slip as the print service escaped it: backslashes doubled, line
    // breaks written as a backslash and the letter n.
    AcquiringSlipDocument(const QString &slip, const AppEnv *env);

    // Fills the lines once, at once, on the calling thread.
    QFuture<void> init() override;

    // The escaped slip undone and cut into trimmed lines: a doubled backslash
    // is one backslash, a backslash and n ends a line, a real line break stays.
    static QStringList slipLines(const QString &slip);

private:
    const QString m_slip;
};

} // namespace Printing
