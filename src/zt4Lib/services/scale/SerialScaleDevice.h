#pragma once

#include "services/scale/IScaleDevice.h"
#include "services/scale/WeightRequests.h"

class NativeSerialPort;

// What the serial scales share: their port on the hub, opened at the
// configured speed and subscribed anew on every opening (a port that closed
// by itself is reopened by the next request and is never deaf), and the
// queue of their unanswered requests.
class SerialScaleDevice : public IScaleDevice
{
    Q_OBJECT
public:
    // Reads "port" and "baud_rate" (text holding a decimal number).
    explicit SerialScaleDevice(const QJsonObject &settings, QObject *parent = nullptr);
    // Closes the port, which also ends its subscription; waiting requests
    // are dropped.
    ~SerialScaleDevice() override;

    bool connect() override;
    void disconnect() override;
    bool isConnected() const override;

    QString portName() const { return m_portName; }
    int baudRate() const { return m_baudRate; }

protected:
    // Opens the port unless it is open, subscribing this scale to it first.
    bool openPort() const;
    void send(const QByteArray &bytes) const;

    virtual void readyRead(const QByteArray &chunk) = 0;
    // Requests that time out drop what was gathered of their reply.
    virtual void resetFrame() {}

    // The heaviest weight the scale can report; a heavier one is no reading.
    virtual double maxWeightKg() const = 0;
    bool isReading(const IWeightResponse &answer) const { return isWeightReading(answer.weightKg(), maxWeightKg()); }
    // How a request fails on a reply whose weight is no reading.
    static QString noReadingText();

    NativeSerialPort *m_hub;
    mutable WeightRequests m_requests{this};

private:
    void handleRead(const QByteArray &chunk);
    void errorOccurred(const QString &message);

    QString m_portName;
    int m_baudRate = 0;
};
