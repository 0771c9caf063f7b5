#pragma once

#include "IScannerDevice.h"

#include <QPointer>
#include <QTimer>

class NativeSerialPort;

// A scanner on a serial port, read through the serial hub. Each chunk is a
// code, or with a scan delay all chunks of one burst; terminators the scanner
// sends stay in the code. Unless kept connected it polls the port and reopens
// it when it has closed.
class ComScannerDevice : public IScannerDevice
{
    Q_OBJECT
public:
    // A poll period of 0 or less would spin the event loop.
    static constexpr int defaultPollMs = 1500;

    explicit ComScannerDevice(const QJsonObject &settings = QJsonObject(), QObject *parent = nullptr);
    ~ComScannerDevice() override;

    bool connect() override;
    void disconnect() override;
    bool isConnected() override;
    Actions actions() const override { return NoAction; }

    QString port() const { return m_port; }
    int baudRate() const { return m_baudRate; }
    bool constConnect() const { return m_constConnect; }
    int pollPeriod() const { return m_pollTimer.interval(); }
    int scanDelay() const { return m_scanDelay; }
    bool isPolling() const { return m_pollTimer.isActive(); }

private Q_SLOTS:
    void readyRead(const QByteArray &bytes);
    void errorOccurred(const QString &message);
    void testConnect();
    void scanTimeouted();

private:
    QPointer<NativeSerialPort> m_hub;
    QString m_port;
    int m_baudRate = 0;
    QTimer m_pollTimer;
    bool m_constConnect = false;
    int m_scanDelay = 0;
    QTimer m_scanTimer;
    QByteArray m_buffer;
};
