#pragma once

#include "env/EnvEqual.h"
#include "env/PrivateEnvVariable.h"

// An observable value: set() stores a new value and announces changed() only
// when the value differs by envEqual(). Call set() on the variable's own
// thread (the GUI thread); see PrivateEnvVariable.
template <typename T>
class EnvVariable : public PrivateEnvVariable
{
public:
    explicit EnvVariable(const T &value = T{})
        : m_value(value)
    {
    }

    const T &value() const { return m_value; }

    virtual void set(const T &value)
    {
        checkWriterThread("set");
        if (envEqual(m_value, value))
            return;
        m_value = value;
        // Emitted after the store, so a direct receiver reads the new value.
        Q_EMIT changed();
    }

private:
    T m_value;
};
