#include "services/scale/MassaKScaleDevice.h"

namespace {

quint8 byteOf(const QByteArray &bytes, int index)
{
    return quint8(bytes.at(index));
}

} // namespace

MassaKResponce::MassaKResponce(const QByteArray &bytes)
{
    if (bytes.size() <= 6 || !bytes.startsWith(header))
        return;
    m_length = quint16(byteOf(bytes, 3) | (byteOf(bytes, 4) << 8));
    if (bytes.size() < m_length + 7)
        return;
    m_command = byteOf(bytes, 5);
    // Every reply carries its command, so an empty body is no reply.
    if (m_length == 0)
        return;
    const quint16 sent = quint16(byteOf(bytes, 5 + m_length) | (byteOf(bytes, 6 + m_length) << 8));
    if (crc(bytes.mid(5, m_length)) != sent)
        return;
    m_payload = bytes.mid(6, m_length - 1);
    m_valid = true;
}

quint16 MassaKResponce::crc(const QByteArray &body)
{
    quint16 value = 0xFFFF;
    for (const char byte : body) {
        value ^= quint16(quint8(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000) != 0 ? quint16((value << 1) ^ 0x1021) : quint16(value << 1);
    }
    return value;
}

MassaK100WeightResponse::MassaK100WeightResponse(const QByteArray &bytes) : m_response(bytes)
{
    const QByteArray payload = m_response.payload();
    if (!m_response.isValid() || payload.size() < 8)
        return;
    m_count = qint32(quint32(byteOf(payload, 0)) | (quint32(byteOf(payload, 1)) << 8) |
                     (quint32(byteOf(payload, 2)) << 16) | (quint32(byteOf(payload, 3)) << 24));
    m_division = byteOf(payload, 4);
    m_stable = byteOf(payload, 5) != 0;
    m_zero = byteOf(payload, 7) != 0;
    // Counts per kilogram by division code; a larger code gives no weight.
    static constexpr int divisor[] = {10000, 1000, 100, 10, 1};
    if (m_division <= 4)
        m_weightKg = double(m_count) / divisor[m_division];
}

MassaKScaleDevice::MassaKScaleDevice(const QJsonObject &settings) : SerialScaleDevice(settings)
{
}

MassaKScaleDevice::~MassaKScaleDevice() = default;

QFuture<WeightAnswer> MassaKScaleDevice::weight() const
{
    openPort();
    // Nobody waits: whatever lies gathered is stale.
    if (m_requests.isEmpty())
        m_frameBuffer.clear();
    QFuture<WeightAnswer> answer = m_requests.add();
    send(request);
    return answer;
}

void MassaKScaleDevice::readyRead(const QByteArray &chunk)
{
    m_frameBuffer.append(chunk);
    for (;;) {
        const qsizetype start = m_frameBuffer.indexOf(MassaKResponce::header);
        if (start < 0) {
            // Keep what may be the beginning of a header.
            m_frameBuffer = m_frameBuffer.right(MassaKResponce::header.size() - 1);
            return;
        }
        m_frameBuffer.remove(0, start);
        if (m_frameBuffer.size() < 5)
            return;
        const int length = byteOf(m_frameBuffer, 3) | (byteOf(m_frameBuffer, 4) << 8);
        if (length > maxBodyLength) {
            m_frameBuffer.remove(0, 1);
            continue;
        }
        if (m_frameBuffer.size() < length + 7)
            return;
        const QByteArray frame = m_frameBuffer.left(length + 7);
        // A corrupted reply or a false header in noise: look again after it.
        if (!MassaKResponce(frame).isValid()) {
            m_frameBuffer.remove(0, 1);
            continue;
        }
        m_frameBuffer.remove(0, length + 7);
        if (m_requests.isEmpty())
            continue;
        auto answer = std::make_shared<MassaK100WeightResponse>(frame);
        if (isReading(*answer))
            m_requests.answerOldest(answer);
        else
            m_requests.failOldest(noReadingText());
    }
}
