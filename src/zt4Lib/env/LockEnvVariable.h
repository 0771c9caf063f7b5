#pragma once

#include "env/PrivateEnvVariable.h"

#include <atomic>
#include <memory>
#include <mutex>

// A value that anyone may set until lock() freezes it for the rest of the
// process (the domain login locks the account, host and terminal id). While
// unlocked every set() is announced, even with the same value. Call set() on
// the variable's own thread (the GUI thread); see PrivateEnvVariable.
// value() and isLocked() may be called from any thread; like EnvVariable, a
// stored value is swapped, never changed in place.
template <typename T>
class LockEnvVariable : public PrivateEnvVariable
{
public:
    explicit LockEnvVariable(const T &value = T{})
        : m_value(std::make_shared<const T>(value))
    {
    }

    T value() const
    {
        std::shared_ptr<const T> current;
        {
            std::lock_guard lock(m_mutex);
            current = m_value;
        }
        return *current;
    }

    bool isLocked() const { return m_locked.load(); }

    virtual void set(const T &value)
    {
        checkWriterThread("set");
        std::shared_ptr<const T> next = std::make_shared<const T>(value);
        {
            std::lock_guard lock(m_mutex);
            if (m_locked.load())
                return;
            m_value.swap(next);
        }
        next.reset();
        Q_EMIT changed();
    }

    // There is no way back.
    void lock()
    {
        checkWriterThread("lock");
        std::lock_guard lock(m_mutex);
        m_locked.store(true);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const T> m_value;
    std::atomic<bool> m_locked{false};
};
