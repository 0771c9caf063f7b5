#pragma once

#include "services/device/ISerialPort.h"

#include <QMap>

class QSerialPort;

// Serial ports over Qt SerialPort. Each open port is one QSerialPort owned
// here; what it reads is handed on whole, as the port had it buffered.
class DesktopSerialPort : public ISerialPort
{
    Q_OBJECT
public:
    explicit DesktopSerialPort(QObject *parent = nullptr);
    ~DesktopSerialPort() override;

    // The machine's ports, then the paths listed in ZT4_SERIAL_PORTS
    // (colon-separated), which the platform's enumeration never shows.
    static QStringList machinePorts();

    QStringList availablePorts() const override;
    // 8 data bits, no parity, one stop bit. A name already open answers false
    // and the open port keeps delivering.
    bool open(const QString &name, int baudRate) override;
    void close(const QString &name) override;
    bool isOpen(const QString &name) const override;
    void write(const QString &name, const QByteArray &bytes) override;
    QByteArray readLast(const QString &name) const override;

    QString errorToText(int code) const;

private:
    void handlePortError(const QString &name, QSerialPort *port, int code);

    QMap<QString, QByteArray> m_lastData;
    QMap<QString, QSerialPort *> m_ports;
};
