#include "PrintTaskInspector.h"

#include <algorithm>

namespace Printing {

PrintTaskInspector::PrintTaskInspector(std::shared_ptr<QPromise<bool>> promise)
    : m_promise(std::move(promise))
{
}

void PrintTaskInspector::printtingStarted(IPrinterDevice *printer)
{
    m_states.insert(printer, Printing);
}

void PrintTaskInspector::printtingFinished(IPrinterDevice *printer, bool ok)
{
    const auto it = m_states.find(printer);
    if (it != m_states.end())
        it.value() = ok ? Printed : Failed;
}

bool PrintTaskInspector::isPrinting(IPrinterDevice *printer) const
{
    return m_states.value(printer, Printed) == Printing;
}

bool PrintTaskInspector::isEmpty() const
{
    return m_states.isEmpty();
}

bool PrintTaskInspector::allOk() const
{
    return std::all_of(m_states.cbegin(), m_states.cend(), [](ETaskState state) { return state == Printed; });
}

bool PrintTaskInspector::stillPrinting() const
{
    return std::any_of(m_states.cbegin(), m_states.cend(), [](ETaskState state) { return state == Printing; });
}

bool PrintTaskInspector::tryFinish()
{
    if (stillPrinting())
        return false;
    if (m_promise) {
        m_promise->addResult(allOk());
        m_promise->finish();
        m_promise.reset();
    }
    return true;
}

void PrintTaskInspector::abandon()
{
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        if (it.value() == Printing)
            it.value() = Failed;
    }
    tryFinish();
}

} // namespace Printing
