#pragma once

#include "PaymentCommand/PaymentCommandRunner.h"

struct AppServices;

namespace PrintedReceiptFlowSupport {

// The runner options of both printed-receipt flows: the failed command is
// undone first, steps are traced, and the back-office exchange is asked for
// at the end of every run.
PaymentCommandRunner::Options options(const AppServices &services);

} // namespace PrintedReceiptFlowSupport
