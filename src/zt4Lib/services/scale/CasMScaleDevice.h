#pragma once

#include "services/device/RingBuffer.h"
#include "services/scale/SerialScaleDevice.h"

// One CAS-M frame: 01 02, 'S' when stable, a byte, six characters of
// kilograms, two bytes.
class CasMWeightResponce : public IWeightResponse
{
public:
    static constexpr int size = 12;
    static inline const QByteArray beginBytes = QByteArrayLiteral("\x01\x02");

    explicit CasMWeightResponce(const QByteArray &frame) : m_frame(frame) {}

    bool isValid() const override;
    bool isStableWeight() const override;
    bool isZeroWeight() const override;
    bool isTareInstalled() const override { return false; }
    double tareWeight() const override { return 0.0; }
    double weightKg() const override;
    double weightGr() const override { return 1000.0 * weightKg(); }

private:
    QByteArray m_frame;
};

// A CAS-M scale. Active: the scale streams frames and every request is
// answered at once with the newest whole one. Passive: each request sends
// 05, the scale acknowledges with 06, the go-ahead 11 brings one frame, which
// answers every waiting request.
class CasMScaleDevice : public SerialScaleDevice
{
    Q_OBJECT
public:
    // The heaviest weight taken from this scale. Its frame states no
    // capacity; 300 kg is beyond any dish and within a platform scale's reach.
    static constexpr double rangeKg = 300.0;

    explicit CasMScaleDevice(const QJsonObject &settings);
    ~CasMScaleDevice() override;

    QFuture<WeightAnswer> weight() const override;

    QString mode() const { return m_mode; }

private:
    void readyRead(const QByteArray &chunk) override;
    void resetFrame() override;
    double maxWeightKg() const override { return rangeKg; }

    QString m_mode;
    mutable bool m_awaitingAcknowledge = false;
    RingBuffer m_ring{30};
    QByteArray m_lastFrame;
    mutable QByteArray m_frameBuffer;
};
