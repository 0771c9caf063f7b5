#pragma once

#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/AcquiringResponse.h"
#include "support/TestSupport.h"

#include <QFuture>

namespace TestSupport {

// Waits for a device operation with the event loop running: 0 (and the
// answer) for a result, the code for an AcquiringException, 1 when it never ends.
inline int acquiringOutcome(const QFuture<AcquiringResponse> &future, AcquiringResponse *response = nullptr,
                            int timeoutMs = 30000)
{
    if (!waitFor(future, timeoutMs))
        return 1;
    try {
        const AcquiringResponse answer = future.result();
        if (response)
            *response = answer;
        return 0;
    } catch (const AcquiringException &e) {
        return e.code();
    }
}

} // namespace TestSupport
