#pragma once

#include <QFuture>
#include <QFutureInterface>

namespace TestSupport {

// An answer dropped unanswered, as a promise destroyed unfinished leaves it: cancelled, no value.
template <typename T = void>
QFuture<T> droppedFuture()
{
    QFutureInterface<T> answer;
    answer.reportStarted();
    answer.reportCanceled();
    answer.reportFinished();
    return answer.future();
}

} // namespace TestSupport
