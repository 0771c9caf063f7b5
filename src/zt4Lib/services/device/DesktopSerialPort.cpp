#include "services/device/DesktopSerialPort.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSerialPort>
#include <QSerialPortInfo>

DesktopSerialPort::DesktopSerialPort(QObject *parent) : ISerialPort(parent)
{
}

DesktopSerialPort::~DesktopSerialPort()
{
    const QStringList names = m_ports.keys();
    for (const QString &name : names)
        close(name);
}

QStringList DesktopSerialPort::machinePorts()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names << info.portName();
    const QStringList extra =
        QString::fromLocal8Bit(qgetenv("ZT4_SERIAL_PORTS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &path : extra) {
        if (!names.contains(path))
            names << path;
    }
    return names;
}

QStringList DesktopSerialPort::availablePorts() const
{
    return machinePorts();
}

bool DesktopSerialPort::open(const QString &name, int baudRate)
{
    if (isOpen(name))
        return false;
    auto *port = new QSerialPort;
    port->setPortName(name);
    port->setBaudRate(baudRate, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    if (!port->open(QIODevice::ReadWrite)) {
        qWarning().noquote() << "serial port" << name << "not opened:" << port->errorString() << port->error();
        delete port;
        return false;
    }
    connect(port, &QSerialPort::readyRead, this, [this, name, port] {
        const QByteArray bytes = port->readAll();
        if (bytes.isEmpty())
            return;
        m_lastData.insert(name, bytes);
        Q_EMIT newReadData(name, bytes);
    });
    connect(port, &QSerialPort::errorOccurred, this, [this, name, port](QSerialPort::SerialPortError code) {
        handlePortError(name, port, int(code));
    });
    if (QSerialPort *old = m_ports.value(name)) {
        old->disconnect(this);
        old->deleteLater();
    }
    m_ports.insert(name, port);
    return true;
}

void DesktopSerialPort::handlePortError(const QString &name, QSerialPort *port, int code)
{
    if (code == QSerialPort::NoError)
        return;
    Q_EMIT error(name, errorToText(code));
    // A port whose far end has gone (the adapter pulled) keeps reporting the
    // failed read in a tight loop: it is reported once and closed, and its
    // owner's next request or poll opens it again.
    if ((code == QSerialPort::ReadError || code == QSerialPort::ResourceError) && m_ports.value(name) == port)
        close(name);
}

void DesktopSerialPort::close(const QString &name)
{
    QSerialPort *port = m_ports.value(name);
    if (!port)
        return;
    m_lastData.remove(name);
    port->disconnect(this);
    port->close();
    m_ports.remove(name);
    // Deferred: the close may come from inside one of this port's own signals.
    port->deleteLater();
}

bool DesktopSerialPort::isOpen(const QString &name) const
{
    const QSerialPort *port = m_ports.value(name);
    return port && port->isOpen();
}

void DesktopSerialPort::write(const QString &name, const QByteArray &bytes)
{
    QSerialPort *port = m_ports.value(name);
    if (port && port->isOpen())
        port->write(bytes);
}

QByteArray DesktopSerialPort::readLast(const QString &name) const
{
    return m_lastData.value(name);
}

QString DesktopSerialPort::errorToText(int code) const
{
    switch (code) {
    case QSerialPort::NoError:
        return QCoreApplication::translate("DesktopSerialPort", "Нет ошибок");
    case QSerialPort::DeviceNotFoundError:
        return QCoreApplication::translate("DesktopSerialPort", "Устройство не найдено");
    case QSerialPort::PermissionError:
        return QCoreApplication::translate("DesktopSerialPort", "Нет прав");
    case QSerialPort::OpenError:
        return QCoreApplication::translate("DesktopSerialPort", "Ошибка при открытии порта");
    case QSerialPort::WriteError:
        return QCoreApplication::translate("DesktopSerialPort", "Ошибка записи");
    case QSerialPort::ReadError:
        return QCoreApplication::translate("DesktopSerialPort", "Ошибка чтения");
    case QSerialPort::ResourceError:
        return QCoreApplication::translate("DesktopSerialPort", "Ресурс не найден");
    case QSerialPort::UnsupportedOperationError:
        return QCoreApplication::translate("DesktopSerialPort", "Неподдерживаемая операция");
    case QSerialPort::TimeoutError:
        return QCoreApplication::translate("DesktopSerialPort", "Время вышло");
    case QSerialPort::NotOpenError:
        return QCoreApplication::translate("DesktopSerialPort", "Неудалось открыть порт");
    default:
        return QCoreApplication::translate("DesktopSerialPort", "Неизвестная ошибка");
    }
}
