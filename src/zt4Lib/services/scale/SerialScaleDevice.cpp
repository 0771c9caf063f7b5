#include "services/scale/SerialScaleDevice.h"

#include "services/device/NativeSerialPort.h"

#include <QCoreApplication>

SerialScaleDevice::SerialScaleDevice(const QJsonObject &settings, QObject *parent)
    : IScaleDevice(settings, parent)
    , m_hub(NativeSerialPort::instance())
    , m_portName(settings.value(QLatin1String("port")).toString())
{
    bool ok = false;
    const int baud = settings.value(QLatin1String("baud_rate")).toString().toInt(&ok);
    m_baudRate = ok ? baud : 0;
    m_requests.setOnTimeout([this] { resetFrame(); });
}

SerialScaleDevice::~SerialScaleDevice()
{
    if (!m_portName.isEmpty())
        m_hub->close(m_portName);
}

bool SerialScaleDevice::connect()
{
    return openPort();
}

void SerialScaleDevice::disconnect()
{
    m_hub->close(m_portName);
}

bool SerialScaleDevice::isConnected() const
{
    return m_hub->isOpen(m_portName);
}

bool SerialScaleDevice::openPort() const
{
    if (m_hub->isOpen(m_portName))
        return true;
    auto *self = const_cast<SerialScaleDevice *>(this);
    m_hub->unsubscribe(m_portName);
    m_hub->subscribe(m_portName, self, &SerialScaleDevice::handleRead, &SerialScaleDevice::errorOccurred);
    return m_hub->open(m_portName, m_baudRate);
}

void SerialScaleDevice::send(const QByteArray &bytes) const
{
    m_hub->write(m_portName, bytes);
}

void SerialScaleDevice::handleRead(const QByteArray &chunk)
{
    readyRead(chunk);
}

void SerialScaleDevice::errorOccurred(const QString &message)
{
    Q_EMIT error(message);
}

QString SerialScaleDevice::noReadingText()
{
    return QCoreApplication::translate("QObject", "Весы передали недопустимый вес");
}
