#include "services/device/NativeSerialPort.h"

#include "core/Logger.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>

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
}

NativeSerialPort::~NativeSerialPort()
{
    const QStringList names = m_ports.keys();
    for (const QString &name : names)
        close(name);
}

QStringList NativeSerialPort::availablePorts()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names << info.portName();
    return names;
}

bool NativeSerialPort::isOpen(const QString &portName) const
{
    const QSerialPort *port = m_ports.value(portName);
    return port && port->isOpen();
}

bool NativeSerialPort::open(const QString &portName, int baudRate)
{
    if (isOpen(portName))
        return true;
    auto *port = new QSerialPort(portName, this);
    port->setBaudRate(baudRate);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        ZT_LOG(QStringLiteral("Serial port %1 does not open: %2").arg(portName, port->errorString()), "open",
               Logger::Warning);
        delete port;
        return false;
    }
    delete m_ports.value(portName);
    m_ports.insert(portName, port);
    connect(port, &QSerialPort::readyRead, this, [this, portName] { deliverRead(portName); });
    connect(port, &QSerialPort::errorOccurred, this, [this, portName, port](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::NoError)
            deliverError(portName, port->errorString());
    });
    return true;
}

void NativeSerialPort::write(const QString &portName, const QByteArray &bytes)
{
    QSerialPort *port = m_ports.value(portName);
    if (!port || !port->isOpen())
        return;
    port->write(bytes);
}

void NativeSerialPort::close(const QString &portName)
{
    if (QSerialPort *port = m_ports.take(portName)) {
        port->disconnect(this);
        port->close();
        // A subscriber may close its port while its own read is being delivered.
        port->deleteLater();
    }
    m_subscribers.remove(portName);
}

bool NativeSerialPort::subscribe(const QString &portName, std::unique_ptr<ISerialSubscribe> subscriber)
{
    if (!subscriber || m_subscribers.contains(portName))
        return false;
    m_subscribers.insert(portName, std::shared_ptr<ISerialSubscribe>(std::move(subscriber)));
    return true;
}

bool NativeSerialPort::hasSubscriber(const QString &portName) const
{
    return m_subscribers.contains(portName);
}

void NativeSerialPort::deliverRead(const QString &portName)
{
    QSerialPort *port = m_ports.value(portName);
    if (!port)
        return;
    const QByteArray bytes = port->readAll();
    // Held for the call, so a subscriber that closes its port is deleted after it returns.
    const std::shared_ptr<ISerialSubscribe> subscriber = m_subscribers.value(portName);
    if (subscriber && !bytes.isEmpty())
        subscriber->handleRead(bytes);
}

void NativeSerialPort::deliverError(const QString &portName, const QString &text)
{
    const std::shared_ptr<ISerialSubscribe> subscriber = m_subscribers.value(portName);
    if (subscriber)
        subscriber->handleError(text);
}
