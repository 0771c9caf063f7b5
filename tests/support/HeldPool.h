#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace TestSupport {

// Every thread of the global pool kept busy from hold() until release() (or the end of the
// scope): work started meanwhile waits its turn, as on a terminal whose pool is taken, and
// what it would answer comes after whatever the GUI thread does in between.
class HeldPool
{
public:
    HeldPool() = default;
    ~HeldPool() { release(); }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    // True once every thread has taken its task, within the timeout.
    [[nodiscard]] bool hold(int timeoutMs = 30000)
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_held = pool->maxThreadCount();
        for (int i = 0; i < m_held; ++i)
            pool->start([started = m_started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        return m_started->tryAcquire(m_held, timeoutMs);
    }

    void release()
    {
        m_gate->release(std::exchange(m_held, 0));
    }

private:
    // Shared with the tasks, which may still be leaving acquire() as this goes.
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>(0);
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>(0);
    int m_held = 0;
};

} // namespace TestSupport
