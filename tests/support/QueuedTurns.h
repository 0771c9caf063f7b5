#pragma once

#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/IDevice.h"
#include "support/Barriers.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTest>

namespace TestSupport {

// One turn of this thread's events: what was queued to it before has run.
inline bool queuedTurn()
{
    return runQueuedBefore(QCoreApplication::instance());
}

// The pool idle and this thread's queued work run, turn after turn: what a flow had
// already set going, a chain of hand-backs a few links long, has run by then. For a
// check that something did not happen after an answer.
inline bool settleTurns()
{
    for (int turn = 0; turn < 4; ++turn) {
        if (!settlePoolWork() || !queuedTurn())
            return false;
    }
    return true;
}

// A register runs its tasks in turn: once a task queued now has run, one queued
// before it has too. The task is a custom one named "After".
inline bool queueRunsDry(Kkt::IDevice *device)
{
    const QFuture<Kkt::IDevice::PromiseAnswer> after =
        device->addTask(QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(QStringLiteral("After"), QJsonObject{})));
    return QTest::qWaitFor([&after] { return after.isFinished(); }, 30000);
}

} // namespace TestSupport
