#pragma once

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QLowEnergyCharacteristic>
#include <QObject>
#include <QString>

// The Bluetooth LE central link a scanner reads through: connect, discover
// the services and their characteristics, write a descriptor, and hear the
// notifications. QtBleLink is the platform's; tests feed their own.
class BleLink : public QObject
{
    Q_OBJECT
public:
    struct Characteristic
    {
        QBluetoothUuid uuid;
        QLowEnergyCharacteristic::PropertyTypes properties;
        bool valid = true;
    };

    using QObject::QObject;
    ~BleLink() override = default;

    virtual void connectToDevice() = 0;
    virtual void discoverServices() = 0;
    virtual QList<QBluetoothUuid> services() const = 0;
    // Discovers one service's characteristics; serviceDetailsDiscovered follows.
    virtual void discoverDetails(const QBluetoothUuid &service) = 0;
    virtual QList<Characteristic> characteristics(const QBluetoothUuid &service) const = 0;
    virtual void writeDescriptor(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                 const QBluetoothUuid &descriptor, const QByteArray &value) = 0;
    virtual bool isConnected() const = 0;
    virtual QString errorString() const = 0;

Q_SIGNALS:
    void connected();
    void disconnected();
    void discoveryFinished();
    void serviceDetailsDiscovered(QBluetoothUuid service);
    void notified(QBluetoothUuid characteristic, QByteArray value);
    void errorOccurred();
};

class QLowEnergyController;
class QLowEnergyService;

// The link over the platform's Bluetooth LE controller.
class QtBleLink : public BleLink
{
    Q_OBJECT
public:
    QtBleLink(const QBluetoothDeviceInfo &target, QObject *parent = nullptr);
    ~QtBleLink() override;

    void connectToDevice() override;
    void discoverServices() override;
    QList<QBluetoothUuid> services() const override;
    void discoverDetails(const QBluetoothUuid &service) override;
    QList<Characteristic> characteristics(const QBluetoothUuid &service) const override;
    void writeDescriptor(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                         const QBluetoothUuid &descriptor, const QByteArray &value) override;
    bool isConnected() const override;
    QString errorString() const override;

private:
    QLowEnergyController *m_controller = nullptr;
    QList<QLowEnergyService *> m_services;
    QLowEnergyService *service(const QBluetoothUuid &uuid) const;
};
