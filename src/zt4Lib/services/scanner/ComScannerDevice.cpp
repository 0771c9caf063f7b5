#include "ComScannerDevice.h"

#include "services/device/NativeSerialPort.h"

namespace {

// A decimal integer held as text; anything else is 0.
int textNumber(const QJsonValue &value)
{
    if (!value.isString())
        return 0;
    bool ok = false;
    const int number = value.toString().toInt(&ok);
    return ok ? number : 0;
}

} // namespace

ComScannerDevice::ComScannerDevice(const QJsonObject &settings, QObject *parent)
    : IScannerDevice(settings, parent)
    , m_hub(NativeSerialPort::instance())
    , m_port(settings.value(QLatin1String("port")).toString())
    , m_baudRate(textNumber(settings.value(QLatin1String("baud_rate"))))
    , m_constConnect(settings.value(QLatin1String("const_connect")).toBool(false))
    , m_scanDelay(textNumber(settings.value(QLatin1String("scan_timeout"))))
{
    const int poll = textNumber(settings.value(QLatin1String("connect_timeout")));
    m_pollTimer.setInterval(poll > 0 ? poll : defaultPollMs);
    m_scanTimer.setSingleShot(true);
    m_scanTimer.setInterval(m_scanDelay);
    QObject::connect(&m_pollTimer, &QTimer::timeout, this, &ComScannerDevice::testConnect);
    QObject::connect(&m_scanTimer, &QTimer::timeout, this, &ComScannerDevice::scanTimeouted);
}

ComScannerDevice::~ComScannerDevice()
{
    m_pollTimer.stop();
    // Also drops the port's subscriber, so nothing reaches this object once it is gone.
    if (m_hub)
        m_hub->close(m_port);
}

bool ComScannerDevice::connect()
{
    if (!m_hub)
        return false;
    // A port has one reader: this device takes it over from whoever had it.
    m_hub->unsubscribe(m_port);
    m_hub->subscribe(m_port, this, &ComScannerDevice::readyRead, &ComScannerDevice::errorOccurred);
    if (!m_constConnect)
        m_pollTimer.start();
    return m_hub->open(m_port, m_baudRate);
}

void ComScannerDevice::disconnect()
{
    m_pollTimer.stop();
    if (!m_hub)
        return;
    m_hub->unsubscribe(m_port);
    m_hub->close(m_port);
}

bool ComScannerDevice::isConnected()
{
    return m_hub && m_hub->isOpen(m_port);
}

void ComScannerDevice::testConnect()
{
    if (m_hub && !m_hub->isOpen(m_port))
        m_hub->open(m_port, m_baudRate);
}

void ComScannerDevice::readyRead(const QByteArray &bytes)
{
    if (m_scanDelay > 0) {
        m_scanTimer.start();
        m_buffer.append(bytes);
        return;
    }
    Q_EMIT textScanned(bytes);
}

void ComScannerDevice::scanTimeouted()
{
    m_scanTimer.stop();
    const QByteArray code = m_buffer;
    m_buffer.clear();
    Q_EMIT textScanned(code);
}

void ComScannerDevice::errorOccurred(const QString &message)
{
    Q_EMIT error(message);
}
