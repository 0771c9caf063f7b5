#pragma once

#include <QMap>
#include <QPromise>

#include <memory>

namespace Printing {

class IPrinterDevice;

// One print of one document: the printers started for it and how each ended.
// The promise is finished once no printer is still printing.
class PrintTaskInspector
{
public:
    enum ETaskState : int {
        Printing = 0,
        Printed = 1,
        Failed = 2,
    };

    explicit PrintTaskInspector(std::shared_ptr<QPromise<bool>> promise = {});

    void printtingStarted(IPrinterDevice *printer);
    // Ignored for a printer not started for this print.
    void printtingFinished(IPrinterDevice *printer, bool ok);
    bool isPrinting(IPrinterDevice *printer) const;
    bool isEmpty() const;
    bool stillPrinting() const;
    // True for no printers at all.
    bool allOk() const;
    // Finishes the promise with allOk() when no printer is still printing.
    bool tryFinish();
    // Ends the print false at once, whatever is still printing.
    void abandon();

private:
    std::shared_ptr<QPromise<bool>> m_promise;
    QMap<IPrinterDevice *, ETaskState> m_states;
};

} // namespace Printing
