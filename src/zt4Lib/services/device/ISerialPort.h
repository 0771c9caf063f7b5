#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// The platform's serial ports, by name; the hub reaches them through this.
class ISerialPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QStringList availablePorts() const = 0;
    virtual bool open(const QString &name, int baudRate) = 0;
    virtual void close(const QString &name) = 0;
    virtual bool isOpen(const QString &name) const = 0;
    virtual void write(const QString &name, const QByteArray &bytes) = 0;
    virtual QByteArray readLast(const QString &name) const = 0;

Q_SIGNALS:
    void newReadData(const QString &name, const QByteArray &data);
    void error(const QString &name, const QString &message);
};
