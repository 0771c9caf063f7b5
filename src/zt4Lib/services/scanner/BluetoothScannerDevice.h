#pragma once

#include "BleLink.h"
#include "IScannerDevice.h"

#include <QBluetoothDeviceInfo>
#include <QPointer>

#include <functional>

// A scanner that sends its codes as Bluetooth LE notifications: it connects
// as a central, switches on every notifying characteristic and emits each
// notification's value as one code.
class BluetoothScannerDevice : public IScannerDevice
{
    Q_OBJECT
public:
    // Makes the link to the target; tests give their own.
    using LinkMaker = std::function<BleLink *(const QBluetoothDeviceInfo &target, QObject *parent)>;

    explicit BluetoothScannerDevice(const QJsonObject &settings = QJsonObject(), QObject *parent = nullptr);
    ~BluetoothScannerDevice() override;

    bool connect() override;
    // Drops the link, so the scanner is free for another central.
    void disconnect() override;
    bool isConnected() override;
    Actions actions() const override { return NoAction; }

    QString address() const { return m_address; }
    QString deviceName() const { return m_deviceName; }
    BleLink *link() const { return m_link; }

    static void setLinkMaker(LinkMaker maker);

private Q_SLOTS:
    void readyRead(QBluetoothUuid characteristic, QByteArray value);
    void errorOccurred();
    void onScanFinished();
    void serviceDetailsDiscovered(QBluetoothUuid service);

private:
    void dropLink();

    QString m_deviceUuid;
    QString m_address;
    QString m_deviceName;
    QBluetoothDeviceInfo m_target;
    QPointer<BleLink> m_link;
};
