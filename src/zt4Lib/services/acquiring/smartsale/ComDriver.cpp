#include "services/acquiring/smartsale/ComDriver.h"

#include "services/device/NativeSerialPort.h"

#include <QTimer>

namespace SmartSale {

ComDriver::ComDriver(QObject *parent) : IDriver(parent)
{
}

ComDriver::~ComDriver()
{
    // No data may reach a driver that no longer exists.
    if (!m_portName.isEmpty())
        NativeSerialPort::instance()->close(m_portName);
}

void ComDriver::init(const QJsonObject &deviceJson)
{
    m_portName = deviceJson.value(QStringLiteral("com_port")).toString();
    const QJsonValue baud = deviceJson.value(QStringLiteral("baud_rate"));
    m_baudRate = (baud.isString() ? baud.toString() : QStringLiteral("115200")).toInt();
}

bool ComDriver::isConnected() const
{
    return NativeSerialPort::instance()->isOpen(m_portName);
}

void ComDriver::connectToTerminal()
{
    NativeSerialPort *hub = NativeSerialPort::instance();
    if (!hub->isOpen(m_portName) && hub->open(m_portName, m_baudRate) && !hub->hasSubscriber(m_portName))
        hub->subscribe(m_portName, this, &ComDriver::handleRead, &ComDriver::handleError);
    Q_EMIT connected();
}

void ComDriver::disconnectFromTerminal()
{
    Q_EMIT disconnected();
}

void ComDriver::write(const QByteArray &bytes, qint64 count)
{
    NativeSerialPort::instance()->write(m_portName, count == -1 ? bytes : bytes.left(count));
}

qint64 ComDriver::bytesAvailable() const
{
    return m_buffer.size();
}

qint64 ComDriver::read(char *destination, qint64 maximum)
{
    const qint64 taken = qMin<qint64>(maximum, m_buffer.size());
    memcpy(destination, m_buffer.constData(), size_t(taken));
    m_buffer.remove(0, taken);
    return taken;
}

QByteArray ComDriver::readAll()
{
    return std::exchange(m_buffer, {});
}

void ComDriver::handleRead(const QByteArray &bytes)
{
    m_buffer += bytes;
    Q_EMIT readyRead();
}

void ComDriver::handleError(const QString &text)
{
    Q_UNUSED(text);
    Q_EMIT errorOccurred();
}

} // namespace SmartSale
