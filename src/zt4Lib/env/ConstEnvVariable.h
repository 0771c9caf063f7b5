#pragma once

#include "env/PrivateEnvVariable.h"

// A value fixed at construction; changed() is never emitted. Nothing ever
// writes it, so value() is safe from any thread without a lock.
template <typename T>
class ConstEnvVariable : public PrivateEnvVariable
{
public:
    explicit ConstEnvVariable(const T &value = T{})
        : m_value(value)
    {
    }

    const T &value() const { return m_value; }

private:
    const T m_value;
};
