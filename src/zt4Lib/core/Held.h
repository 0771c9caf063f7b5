#pragma once

#include <utility>

// A hold on an object for as long as the value lives: the object's hold() on
// taking, release() on letting go, so its owner deletes it only once no
// operation still uses it. Take it under the lock of the list the object was
// found in, so it cannot go between the look-up and the hold.
template <typename T>
class Held
{
public:
    Held() = default;
    explicit Held(T *object)
        : m_object(object)
    {
        if (m_object)
            m_object->hold();
    }
    Held(const Held &other)
        : Held(other.m_object)
    {
    }
    Held(Held &&other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    Held &operator=(Held other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Held()
    {
        if (m_object)
            m_object->release();
    }

    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T *m_object = nullptr;
};
