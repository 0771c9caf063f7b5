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
    // Read as escaped: taken literally, every backslash of a slip would print twice.
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < slip.size(); ++i) {
        const QChar c = slip.at(i);
        const QChar next = i + 1 < slip.size() ? slip.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && next == QLatin1Char('\\')) {
            current += c;
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('n')) {
            lines << current.trimmed();
            current.clear();
            ++i;
        } else {
            current += c;
        }
    }
    lines << current.trimmed();
    return lines;
}

QFuture<void> AcquiringSlipDocument::init()
{
    if (primitives().isEmpty()) {
        for (const QString &line : slipLines(m_slip)) {
            if (line.contains(QLatin1String("~S")) || line.contains(QLatin1String("~Q")))
                continue;
            append(new Text(line, Qt::AlignCenter));
        }
    }
    return QtFuture::makeReadyFuture();
}

} // namespace Printing
