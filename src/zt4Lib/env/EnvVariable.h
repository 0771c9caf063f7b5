#pragma once

#include "env/EnvEqual.h"
#include "env/PrivateEnvVariable.h"

#include <memory>
#include <mutex>

// An observable value: set() stores a new value and announces changed() only
// when the value differs by envEqual(). Call set() on the variable's own
// thread (the GUI thread); see PrivateEnvVariable.
//
// value() may be called from any thread: flows on the pool read the user,
// the shifts, the order and the configuration records while the GUI thread
// replaces them. A stored value is never changed in place: set() swaps in a
// new one under the lock, and a reader copies from the one it took, which
// stays alive until its last reader lets it go.
template <typename T>
class EnvVariable : public PrivateEnvVariable
{
public:
    explicit EnvVariable(const T &value = T{})
        : m_value(std::make_shared<const T>(value))
    {
    }

    T value() const { return *current(); }

    virtual void set(const T &value)
    {
        checkWriterThread("set");
        std::shared_ptr<const T> next = std::make_shared<const T>(value);
        {
            std::lock_guard lock(m_mutex);
            if (envEqual(*m_value, *next))
                return;
            m_value.swap(next);
        }
        // The old value is released outside the lock. changed() comes after
        // the store, so a direct receiver reads the new value.
        next.reset();
        Q_EMIT changed();
    }

private:
    std::shared_ptr<const T> current() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    mutable std::mutex m_mutex;
    std::shared_ptr<const T> m_value;
};
