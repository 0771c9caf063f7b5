#pragma once

#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/AcquiringResponse.h"

#include <QFuture>
#include <QPromise>

#include <memory>

// The promise of one card terminal operation. Whoever lets the last copy go
// without answering it (a device destroyed with operations still queued)
// fails it as cancelled, so a caller waiting on the future never hangs.
namespace AcquiringPromise {

using Pointer = std::shared_ptr<QPromise<AcquiringResponse>>;

inline Pointer make()
{
    auto *promise = new QPromise<AcquiringResponse>;
    promise->start();
    return Pointer(promise, [](QPromise<AcquiringResponse> *p) {
        if (!p->future().isFinished()) {
            p->setException(AcquiringException(AcquiringError::OperationCancelled));
            p->finish();
        }
        delete p;
    });
}

inline void answer(const Pointer &promise, const AcquiringResponse &response)
{
    if (promise->future().isFinished())
        return;
    promise->addResult(response);
    promise->finish();
}

inline void fail(const Pointer &promise, AcquiringError code)
{
    if (promise->future().isFinished())
        return;
    promise->setException(AcquiringException(code));
    promise->finish();
}

inline QFuture<AcquiringResponse> failed(AcquiringError code)
{
    const Pointer promise = make();
    fail(promise, code);
    return promise->future();
}

inline QFuture<AcquiringResponse> answered(const AcquiringResponse &response)
{
    const Pointer promise = make();
    answer(promise, response);
    return promise->future();
}

} // namespace AcquiringPromise
