#pragma once

#include "services/device/ISerialSubscribe.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

class QSerialPort;

// The process-wide hub of serial ports: every serial device reaches its port
// through it, so one port is opened once and read by one subscriber. It lives
// on the thread that first asks for it and is used there.
class NativeSerialPort : public QObject
{
    Q_OBJECT
public:
    static NativeSerialPort *instance();

    ~NativeSerialPort() override;

    // The machine's serial ports, as the platform lists them.
    static QStringList availablePorts();

    bool isOpen(const QString &portName) const;
    // 8 data bits, no parity, one stop bit. A full device path opens as well
    // as a listed name.
    bool open(const QString &portName, int baudRate);
    void write(const QString &portName, const QByteArray &bytes);
    // Also deletes and removes the port's subscriber.
    void close(const QString &portName);

    // At most one subscriber per port name; the hub takes ownership of a
    // registered one and deletes a refused one.
    bool subscribe(const QString &portName, std::unique_ptr<ISerialSubscribe> subscriber);
    template <typename T>
    bool subscribe(const QString &portName, T *object, typename SlotSerialSubscribe<T>::ReadSlot read,
                   typename SlotSerialSubscribe<T>::ErrorSlot error)
    {
        return subscribe(portName, std::make_unique<SlotSerialSubscribe<T>>(object, read, error));
    }
    bool hasSubscriber(const QString &portName) const;

private:
    explicit NativeSerialPort(QObject *parent = nullptr);

    void deliverRead(const QString &portName);
    void deliverError(const QString &portName, const QString &text);

    QHash<QString, QSerialPort *> m_ports;
    QHash<QString, std::shared_ptr<ISerialSubscribe>> m_subscribers;
};
