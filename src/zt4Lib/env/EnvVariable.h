#pragma once

#include "env/EnvEqual.h"
#include "env/PrivateEnvVariable.h"

#include <mutex>

// An observable value: set() stores a new value and announces changed() only
// when the value differs by envEqual(). Call set() on the variable's own
// thread (the GUI thread); see PrivateEnvVariable.
//
// value() may be called from any thread: flows on the pool read the user,
// the shifts, the order and the configuration records while the GUI thread
// replaces them. It answers a copy taken under the variable's lock, so a
// reader never holds a value that a later set() destroys.
template <typename T>
class EnvVariable : public PrivateEnvVariable
{
public:
    explicit EnvVariable(const T &value = T{})
        : m_value(value)
    {
    }

    T value() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    virtual void set(const T &value)
    {
        checkWriterThread("set");
        {
            std::lock_guard lock(m_mutex);
            if (envEqual(m_value, value))
                return;
            m_value = value;
        }
        // Emitted after the store and outside the lock, so a direct receiver
        // reads the new value.
        Q_EMIT changed();
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
};
