#pragma once

#include "services/scale/SerialScaleDevice.h"

// The framing of one Massa-K protocol 100 reply: F8 55 CE, body length L
// (16-bit, least significant first), the body (the command and L-1 payload
// bytes) and the body's CRC (16-bit, least significant first). A frame whose
// CRC does not match its body is no frame.
class MassaKResponce
{
public:
    static inline const QByteArray header = QByteArrayLiteral("\xF8\x55\xCE");

    explicit MassaKResponce(const QByteArray &bytes);

    // CRC-16 with polynomial 0x1021 and start value 0xFFFF, unreflected: the
    // request's body 23 carries F1 F5.
    static quint16 crc(const QByteArray &body);

    bool isValid() const { return m_valid; }
    quint16 bodyLength() const { return m_length; }
    quint8 command() const { return m_command; }
    QByteArray payload() const { return m_payload; }

private:
    bool m_valid = false;
    quint16 m_length = 0;
    quint8 m_command = 0;
    QByteArray m_payload;
};

// The weight of a reply: a signed 32-bit count scaled by its division code.
class MassaK100WeightResponse : public IWeightResponse
{
public:
    explicit MassaK100WeightResponse(const QByteArray &bytes);

    bool isValid() const override { return m_response.isValid(); }
    bool isStableWeight() const override { return m_stable; }
    bool isZeroWeight() const override { return m_zero; }
    bool isTareInstalled() const override { return false; }
    double tareWeight() const override { return 0.0; }
    double weightKg() const override { return m_weightKg; }
    double weightGr() const override { return 1000.0 * m_weightKg; }

private:
    MassaKResponce m_response;
    qint32 m_count = 0;
    double m_weightKg = 0.0;
    bool m_stable = false;
    bool m_zero = false;
    quint8 m_division = 0;
};

// A Massa-K protocol 100 scale: each request sends one fixed frame; replies
// are gathered whole across chunks, resynchronising on the header after
// noise and after a frame that fails its CRC, and each answers the oldest
// waiting request.
class MassaKScaleDevice : public SerialScaleDevice
{
    Q_OBJECT
public:
    static inline const QByteArray request = QByteArrayLiteral("\xF8\x55\xCE\x01\x00\x23\xF1\xF5");
    // A longer body is no reply of this scale: a false header.
    static constexpr int maxBodyLength = 256;
    // The heaviest weight taken from this scale. Its reply states no
    // capacity; 300 kg is beyond any dish and within a platform scale's reach.
    static constexpr double rangeKg = 300.0;

    explicit MassaKScaleDevice(const QJsonObject &settings);
    ~MassaKScaleDevice() override;

    QFuture<WeightAnswer> weight() const override;

private:
    void readyRead(const QByteArray &chunk) override;
    void resetFrame() override { m_frameBuffer.clear(); }
    double maxWeightKg() const override { return rangeKg; }

    mutable QByteArray m_frameBuffer;
};
