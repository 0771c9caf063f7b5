#pragma once

#include "env/PrivateEnvVariable.h"

// A value that anyone may set until lock() freezes it for the rest of the
// process (the domain login locks the account, host and terminal id). While
// unlocked every set() is announced, even with the same value. Call set() on
// the variable's own thread (the GUI thread); see PrivateEnvVariable.
template <typename T>
class LockEnvVariable : public PrivateEnvVariable
{
public:
    explicit LockEnvVariable(const T &value = T{})
        : m_value(value)
    {
    }

    const T &value() const { return m_value; }
    bool isLocked() const { return m_locked; }

    virtual void set(const T &value)
    {
        checkWriterThread("set");
        if (m_locked)
            return;
        m_value = value;
        Q_EMIT changed();
    }

    // There is no way back.
    void lock()
    {
        checkWriterThread("lock");
        m_locked = true;
    }

private:
    T m_value;
    bool m_locked = false;
};
