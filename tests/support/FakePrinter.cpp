#include "FakePrinter.h"

#include <QtConcurrent/QtConcurrentRun>

FakePrinter::FakePrinter(const QJsonObject &settings, const QString &uuid)
    : IPrinterDevice(settings, nullptr)
{
    this->uuid = uuid;
}

void FakePrinter::print(QSharedPointer<Printing::AbstractPrintableDocument> doc)
{
    printed.append(doc);
    threads.append(QThread::currentThread());
    switch (reply) {
    case Reply::AtOnce:
        Q_EMIT printingFinished(doc, ok);
        break;
    case Reply::FromPool: {
        const bool result = ok;
        // Nobody waits for it: the report is the outcome.
        (void)QtConcurrent::run([this, doc, result] { Q_EMIT printingFinished(doc, result); });
        break;
    }
    case Reply::Held:
        held.append(doc);
        break;
    }
}

void FakePrinter::report(bool result)
{
    if (!held.isEmpty())
        Q_EMIT printingFinished(held.takeFirst(), result);
}
