#include "QueuedPrinter.h"

namespace Printing {

QueuedPrinter::QueuedPrinter(const QJsonObject &settings, QObject *parent)
    : IPrinterDevice(settings, parent)
{
    connect(&m_watcher, &QFutureWatcher<PrintAnswer>::finished, this, &QueuedPrinter::onDocPrintFinished);
}

QueuedPrinter::~QueuedPrinter()
{
    // A running job holds copies of what it needs and ends on its own.
    m_watcher.disconnect(this);
}

void QueuedPrinter::print(QSharedPointer<AbstractPrintableDocument> doc)
{
    if (getStatus() == 2) {
        m_queue.append(doc);
        return;
    }
    setStatus(2);
    start(doc);
}

void QueuedPrinter::start(const QSharedPointer<AbstractPrintableDocument> &doc)
{
    m_running = doc;
    m_watcher.setFuture(startJob(doc, m_queue.size()));
}

void QueuedPrinter::onDocPrintFinished()
{
    const QFuture<PrintAnswer> done = m_watcher.future();
    // A job that broke off without an answer did not print its document.
    const PrintAnswer answer = done.resultCount() > 0 ? done.result() : PrintAnswer{false, m_running};
    m_running.reset();
    emit printingFinished(answer.doc, answer.ok);
    if (m_queue.isEmpty()) {
        setStatus(1);
        return;
    }
    start(m_queue.takeFirst());
}

} // namespace Printing
