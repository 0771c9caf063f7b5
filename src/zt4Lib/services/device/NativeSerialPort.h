#pragma once

#include "services/device/DesktopSerialPort.h"
#include "services/device/ISerialSubscribe.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

// The process-wide hub of serial ports: every serial device reaches its port
// through it, so one port is opened once and read by one subscriber. It lives
// on the thread that first asks for it and is used there.
class NativeSerialPort : public QObject
{
    Q_OBJECT
public:
    static NativeSerialPort *instance();

    ~NativeSerialPort() override;

    // The machine's serial ports, then the paths in ZT4_SERIAL_PORTS.
    static QStringList availablePorts();

    bool isOpen(const QString &portName) const;
    // 8 data bits, no parity, one stop bit. A full device path opens as well
    // as a listed name. A port already open answers false and keeps working.
    bool open(const QString &portName, int baudRate);
    void write(const QString &portName, const QByteArray &bytes);
    // Also deletes and removes the port's subscriber, open or not.
    void close(const QString &portName);
    // What the port's last read brought, subscribed or not; empty once closed.
    QByteArray readLast(const QString &portName) const;

    // At most one subscriber per port name: a second one is refused (and
    // deleted) and the first keeps receiving. A subscriber may come before or
    // after the port opens; it stays across a port that closes by itself.
    bool subscribe(const QString &portName, std::unique_ptr<ISerialSubscribe> subscriber);
    bool subscribe(const QString &portName, CallbackSerialSubscribe::ReadCallback read,
                   CallbackSerialSubscribe::ErrorCallback error);
    template <typename T>
    bool subscribe(const QString &portName, T *object, typename SlotSerialSubscribe<T>::ReadSlot read,
                   typename SlotSerialSubscribe<T>::ErrorSlot error)
    {
        return subscribe(portName, std::make_unique<SlotSerialSubscribe<T>>(object, read, error));
    }
    void unsubscribe(const QString &portName);
    bool hasSubscriber(const QString &portName) const;

private:
    explicit NativeSerialPort(QObject *parent = nullptr);

    void handleReadyRead(const QString &portName, const QByteArray &data);
    void handleError(const QString &portName, const QString &message);

    QHash<QString, std::shared_ptr<ISerialSubscribe>> m_subscribers;
    DesktopSerialPort m_port;
};
