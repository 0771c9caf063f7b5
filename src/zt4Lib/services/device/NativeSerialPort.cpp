#include "services/device/NativeSerialPort.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QPointer<NativeSerialPort> hubInstance;

} // namespace

NativeSerialPort *NativeSerialPort::instance()
{
    if (!hubInstance) {
        // Owned by the application object, so it goes at exit with its ports.
        hubInstance = new NativeSerialPort(QCoreApplication::instance());
    }
    return hubInstance;
}

NativeSerialPort::NativeSerialPort(QObject *parent) : QObject(parent)
{
    connect(&m_port, &ISerialPort::newReadData, this, &NativeSerialPort::handleReadyRead);
    connect(&m_port, &ISerialPort::error, this, &NativeSerialPort::handleError);
}

NativeSerialPort::~NativeSerialPort() = default;

QStringList NativeSerialPort::availablePorts()
{
    return DesktopSerialPort::machinePorts();
}

bool NativeSerialPort::isOpen(const QString &portName) const
{
    return m_port.isOpen(portName);
}

bool NativeSerialPort::open(const QString &portName, int baudRate)
{
    return m_port.open(portName, baudRate);
}

void NativeSerialPort::write(const QString &portName, const QByteArray &bytes)
{
    m_port.write(portName, bytes);
}

void NativeSerialPort::close(const QString &portName)
{
    m_port.close(portName);
    m_subscribers.remove(portName);
}

QByteArray NativeSerialPort::readLast(const QString &portName) const
{
    return m_port.readLast(portName);
}

bool NativeSerialPort::subscribe(const QString &portName, std::unique_ptr<ISerialSubscribe> subscriber)
{
    if (!subscriber || m_subscribers.contains(portName))
        return false;
    m_subscribers.insert(portName, std::shared_ptr<ISerialSubscribe>(std::move(subscriber)));
    return true;
}

bool NativeSerialPort::subscribe(const QString &portName, CallbackSerialSubscribe::ReadCallback read,
                                 CallbackSerialSubscribe::ErrorCallback error)
{
    return subscribe(portName, std::make_unique<CallbackSerialSubscribe>(std::move(read), std::move(error)));
}

void NativeSerialPort::unsubscribe(const QString &portName)
{
    m_subscribers.remove(portName);
}

bool NativeSerialPort::hasSubscriber(const QString &portName) const
{
    return m_subscribers.contains(portName);
}

void NativeSerialPort::handleReadyRead(const QString &portName, const QByteArray &data)
{
    // Held for the call, so a subscriber that closes its port is deleted after it returns.
    const std::shared_ptr<ISerialSubscribe> subscriber = m_subscribers.value(portName);
    if (subscriber)
        subscriber->handleRead(data);
}

void NativeSerialPort::handleError(const QString &portName, const QString &message)
{
    const std::shared_ptr<ISerialSubscribe> subscriber = m_subscribers.value(portName);
    if (subscriber)
        subscriber->handleError(message);
}
