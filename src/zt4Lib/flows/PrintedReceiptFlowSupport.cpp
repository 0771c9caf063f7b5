#include "PrintedReceiptFlowSupport.h"

#include "app/AppServices.h"

namespace PrintedReceiptFlowSupport {

PaymentCommandRunner::Options options(const AppServices &)
{
    PaymentCommandRunner::Options options;
    options.undoFailed = true;
    options.traceSteps = true;
    // The back-office exchange is started here once its service joins the
    // core; until then the queued changes wait for the next exchange.
    return options;
}

} // namespace PrintedReceiptFlowSupport
