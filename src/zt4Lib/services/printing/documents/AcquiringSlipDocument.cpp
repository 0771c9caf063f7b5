#include "AcquiringSlipDocument.h"

#include "services/printing/Text.h"

namespace Printing {

AcquiringSlipDocument::AcquiringSlipDocument(const QString &slip, const AppEnv *env)
    : AbstractPrintableDocument(AcquiringSlip, env)
    , m_slip(slip)
{
}

QStringList AcquiringSlipDocument::slipLines(const QString &slip)
{
    // Terminals send the two characters backslash and n, not a line feed.
    QStringList lines = slip.split(QStringLiteral("\\n"));
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

QFuture<void> AcquiringSlipDocument::init()
{
    if (primitives().isEmpty()) {
        const QStringList lines = slipLines(m_slip);
        for (const QString &line : lines)
            append(new Text(line, Qt::AlignLeft));
    }
    return QtFuture::makeReadyFuture();
}

} // namespace Printing
