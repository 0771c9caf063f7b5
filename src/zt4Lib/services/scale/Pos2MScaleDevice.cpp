#include "services/scale/Pos2MScaleDevice.h"

#include <QtEndian>

quint8 Pos2MWeightResponce::byteAt(int index) const
{
    return index < m_reply.size() ? quint8(m_reply.at(index)) : 0;
}

bool Pos2MWeightResponce::isValid() const
{
    return byteAt(4) != 0;
}

bool Pos2MWeightResponce::isStableWeight() const
{
    return (byteAt(5) & 0x11) != 0;
}

bool Pos2MWeightResponce::isZeroWeight() const
{
    return (byteAt(5) & 0x02) != 0;
}

bool Pos2MWeightResponce::isTareInstalled() const
{
    return (byteAt(5) & 0x08) != 0;
}

double Pos2MWeightResponce::tareWeight() const
{
    const quint16 grams = quint16(byteAt(11) | (byteAt(12) << 8));
    return grams / 1000.0;
}

double Pos2MWeightResponce::weightGr() const
{
    const quint32 raw = quint32(byteAt(7)) | (quint32(byteAt(8)) << 8) | (quint32(byteAt(9)) << 16) |
                        (quint32(byteAt(10)) << 24);
    return double(qint32(raw));
}

Pos2MScaleDevice::Pos2MScaleDevice(const QJsonObject &settings) : SerialScaleDevice(settings)
{
}

Pos2MScaleDevice::~Pos2MScaleDevice() = default;

QFuture<WeightAnswer> Pos2MScaleDevice::weight() const
{
    openPort();
    QFuture<WeightAnswer> answer = m_requests.add();
    send(request);
    return answer;
}

void Pos2MScaleDevice::readyRead(const QByteArray &chunk)
{
    m_frameBuffer.append(chunk);
    const int size = Pos2MWeightResponce::size;
    if (m_frameBuffer.size() < size)
        return;
    // Whole replies only: one, or several glued in one chunk, each answering
    // one request. Anything else is out of step and dropped.
    if (m_frameBuffer.size() % size == 0) {
        for (int at = 0; at < m_frameBuffer.size(); at += size) {
            if (m_requests.isEmpty())
                continue;
            auto answer = std::make_shared<Pos2MWeightResponce>(m_frameBuffer.mid(at, size));
            if (isReading(*answer))
                m_requests.answerOldest(answer);
            else
                m_requests.failOldest(noReadingText());
        }
    }
    m_frameBuffer.clear();
}
