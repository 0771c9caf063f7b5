#include "CanFlow.h"

CanFlow::CanFlow(const QString &action, int index, const QJSValue &callback)
    : m_action(action), m_callback(callback), m_index(index)
{
}

CanFlow::CanFlow(const QString &action, int index, QPromise<void> *promise)
    : m_action(action), m_promise(promise), m_index(index)
{
}

CanFlow::~CanFlow()
{
    if (m_promise) {
        // A rejected question's promise is already finished: finishing it again
        // would run its waiter's continuation a second time.
        if (!m_finished && !m_promise->future().isFinished()) {
            // A waiter must see cancellation, never a hang.
            m_promise->future().cancel();
            m_promise->finish();
        }
        delete m_promise;
    }
}

int CanFlow::check(const QString &access) const
{
    // A missing character counts as denied.
    if (m_index < 0 || m_index >= access.size())
        return Denied;
    const QChar c = access.at(m_index);
    if (c == QLatin1Char('a'))
        return Granted;
    if (c == QLatin1Char('i'))
        return NeedsPin;
    return Denied;
}

void CanFlow::grant()
{
    if (m_promise && !m_finished) {
        m_promise->finish();
        m_finished = true;
    }
    if (m_callback.isCallable())
        m_callback.call({QJSValue(QJSValue::NullValue)});
}
