#include "RecordingPrintService.h"

#include "core/exceptions/TextException.h"
#include "services/printing/PrintingException.h"
#include "support/PrintedLines.h"

RecordingPrintService::RecordingPrintService() = default;

void RecordingPrintService::setOutcome(int department, Outcome outcome)
{
    QMutexLocker lock(&m_mutex);
    m_outcomes.insert(department, outcome);
}

bool RecordingPrintService::accepts(int department) const
{
    QMutexLocker lock(&m_mutex);
    return m_outcomes.contains(department);
}

bool RecordingPrintService::Factory::canPrintDoc(QSharedPointer<Printing::AbstractPrintableDocument> doc) const
{
    return doc && m_service->accepts(doc->departmentId());
}

QList<RecordingPrintService::Print> RecordingPrintService::prints() const
{
    QMutexLocker lock(&m_mutex);
    return m_prints;
}

bool RecordingPrintService::release(int department, bool ok)
{
    std::shared_ptr<QPromise<void>> promise;
    {
        QMutexLocker lock(&m_mutex);
        for (qsizetype i = 0; i < m_held.size(); ++i) {
            if (m_held.at(i).first == department) {
                promise = m_held.takeAt(i).second;
                break;
            }
        }
    }
    if (!promise)
        return false;
    if (!ok)
        promise->setException(PrintingException(PrintingException::PrinterNotConnected));
    promise->finish();
    return true;
}

QFuture<void> RecordingPrintService::print(QSharedPointer<Printing::AbstractPrintableDocument> doc)
{
    const int department = doc ? doc->departmentId() : 0;
    QMutexLocker lock(&m_mutex);
    m_prints.append({department, doc ? PrintedLines::of(*doc) : QStringList(), doc ? int(doc->type()) : 0});
    switch (m_outcomes.value(department, Outcome::Failed)) {
    case Outcome::Printed:
        return QtFuture::makeReadyFuture();
    case Outcome::Failed:
        return QtFuture::makeExceptionalFuture(PrintingException(PrintingException::PrinterNotConnected));
    case Outcome::FailedText:
        return QtFuture::makeExceptionalFuture(TextException(QStringLiteral("Не удалось напечатать документ"), QString()));
    case Outcome::NothingToPrint:
        return QtFuture::makeExceptionalFuture(PrintingException(PrintingException::NothingToPrint));
    case Outcome::ThrownAtOnce:
        throw PrintingException(PrintingException::SettingsNotFound);
    case Outcome::Held:
        break;
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_held.append({department, promise});
    return promise->future();
}
