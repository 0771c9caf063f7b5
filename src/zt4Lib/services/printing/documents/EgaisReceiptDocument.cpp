#include "EgaisReceiptDocument.h"

#include "services/printing/Text.h"

namespace Printing {

EgaisReceiptDocument::EgaisReceiptDocument(const QString &text, const AppEnv *env)
    : AbstractPrintableDocument(EgaisReceipt, env)
    , m_text(text)
{
}

QFuture<void> EgaisReceiptDocument::init()
{
    append(new Text(m_text, Qt::AlignCenter));
    return QtFuture::makeReadyFuture();
}

} // namespace Printing
