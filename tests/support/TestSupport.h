#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QStandardPaths>
#include <QTest>

namespace TestSupport {

// Puts every per-user folder into the test-mode locations so tests never touch real data.
inline void enterTestMode()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Waits for a future while the event loop runs, so GUI-thread continuations get delivered.
template <typename T>
bool waitFor(const QFuture<T> &future, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

} // namespace TestSupport
