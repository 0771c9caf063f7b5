#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>

// The one reader of a serial port held by the hub: every block of bytes read
// from the port and every error on it (as text) reach it.
class ISerialSubscribe
{
public:
    virtual ~ISerialSubscribe() = default;
    virtual void handleRead(const QByteArray &bytes) = 0;
    virtual void handleError(const QString &text) = 0;
};

// A subscriber made of an object and two of its member functions; calls stop
// once the object is gone.
template <typename T>
class SlotSerialSubscribe : public ISerialSubscribe
{
public:
    using ReadSlot = void (T::*)(const QByteArray &);
    using ErrorSlot = void (T::*)(const QString &);

    SlotSerialSubscribe(T *object, ReadSlot read, ErrorSlot error)
        : m_object(object), m_read(read), m_error(error)
    {
    }

    void handleRead(const QByteArray &bytes) override
    {
        if (m_object && m_read)
            (m_object.data()->*m_read)(bytes);
    }
    void handleError(const QString &text) override
    {
        if (m_object && m_error)
            (m_object.data()->*m_error)(text);
    }

private:
    QPointer<T> m_object;
    ReadSlot m_read;
    ErrorSlot m_error;
};

// A subscriber made of two callables; either may be empty.
class CallbackSerialSubscribe : public ISerialSubscribe
{
public:
    using ReadCallback = std::function<void(const QByteArray &)>;
    using ErrorCallback = std::function<void(const QString &)>;

    CallbackSerialSubscribe(ReadCallback read, ErrorCallback error)
        : m_read(std::move(read)), m_error(std::move(error))
    {
    }

    void handleRead(const QByteArray &bytes) override
    {
        if (m_read)
            m_read(bytes);
    }
    void handleError(const QString &text) override
    {
        if (m_error)
            m_error(text);
    }

private:
    ReadCallback m_read;
    ErrorCallback m_error;
};
