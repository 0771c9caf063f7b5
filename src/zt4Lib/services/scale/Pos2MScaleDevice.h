#pragma once

#include "services/scale/SerialScaleDevice.h"

// One 15-byte POS2-M reply: status at 4, flags at 5, grams (signed 32-bit)
// at 7-10 and tare grams (unsigned 16-bit) at 11-12, least significant first.
class Pos2MWeightResponce : public IWeightResponse
{
public:
    static constexpr int size = 15;

    explicit Pos2MWeightResponce(const QByteArray &reply) : m_reply(reply) {}

    bool isValid() const override;
    bool isStableWeight() const override;
    bool isZeroWeight() const override;
    bool isTareInstalled() const override;
    double tareWeight() const override;
    double weightKg() const override { return weightGr() / 1000.0; }
    double weightGr() const override;

private:
    quint8 byteAt(int index) const;

    QByteArray m_reply;
};

// A POS2-M scale: each request sends one fixed frame, each 15-byte reply
// answers the oldest waiting request.
class Pos2MScaleDevice : public SerialScaleDevice
{
    Q_OBJECT
public:
    static inline const QByteArray request = QByteArrayLiteral("\x02\x05\x3A\x30\x30\x33\x30\x3C");

    // The heaviest weight taken from this scale. Its reply states no
    // capacity; 300 kg is beyond any dish and within a platform scale's reach.
    static constexpr double rangeKg = 300.0;

    explicit Pos2MScaleDevice(const QJsonObject &settings);
    ~Pos2MScaleDevice() override;

    QFuture<WeightAnswer> weight() const override;

private:
    void readyRead(const QByteArray &chunk) override;
    void resetFrame() override { m_frameBuffer.clear(); }
    double maxWeightKg() const override { return rangeKg; }

    QByteArray m_frameBuffer;
};
