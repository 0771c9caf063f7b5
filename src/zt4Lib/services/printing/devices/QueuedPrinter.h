#pragma once

#include "services/printing/IPrinterDevice.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>

namespace Printing {

// A printer that runs one job at a time off its own thread and queues the
// documents that arrive meanwhile. Status 2 while a job runs, 1 once idle.
// Each job reports through printingFinished on the printer's thread; queued
// documents go with the printer, without a report.
class QueuedPrinter : public IPrinterDevice
{
    Q_OBJECT
public:
    struct PrintAnswer
    {
        bool ok = false;
        QSharedPointer<AbstractPrintableDocument> doc;
    };

    explicit QueuedPrinter(const QJsonObject &settings, QObject *parent = nullptr);
    ~QueuedPrinter() override;

    void print(QSharedPointer<Printing::AbstractPrintableDocument> doc) override;

public Q_SLOTS:
    void onDocPrintFinished();

protected:
    // Starts the job of one document; queued tells how many wait behind it.
    virtual QFuture<PrintAnswer> startJob(const QSharedPointer<AbstractPrintableDocument> &doc, qsizetype queued) = 0;

private:
    void start(const QSharedPointer<AbstractPrintableDocument> &doc);

    QList<QSharedPointer<AbstractPrintableDocument>> m_queue;
    QSharedPointer<AbstractPrintableDocument> m_running;
    QFutureWatcher<PrintAnswer> m_watcher;
};

} // namespace Printing
