#include "ScalePeer.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

const QByteArray kPos2MRequest = QByteArrayLiteral("\x02\x05\x3A\x30\x30\x33\x30\x3C");
const QByteArray kMassaKRequest = QByteArrayLiteral("\xF8\x55\xCE\x01\x00\x23\xF1\xF5");

void appendLittle(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The Massa-K frame check over a body: CRC-16, polynomial 0x1021, start
// 0xFFFF, bits taken most significant first.
quint16 massaKCrc(const QByteArray &body)
{
    quint16 crc = 0xFFFF;
    for (const char c : body) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = ((quint8(c) >> bit) & 1) != 0;
            const bool top = (crc & 0x8000) != 0;
            crc = quint16(crc << 1);
            if (in != top)
                crc ^= 0x1021;
        }
    }
    return crc;
}

// Counts the whole requests in the input and keeps what may begin the next.
int takeRequests(QByteArray &input, const QByteArray &request)
{
    int found = 0;
    qsizetype at = 0;
    while ((at = input.indexOf(request)) >= 0) {
        input.remove(0, at + request.size());
        ++found;
    }
    if (input.size() > request.size())
        input = input.right(request.size() - 1);
    return found;
}

} // namespace

void ScalePeer::reply()
{
    const QByteArray bytes = frame();
    switch (m_reply) {
    case Reply::Whole:
        write(bytes);
        break;
    case Reply::Split: {
        write(bytes.left(m_splitAt));
        QPointer<ScalePeer> self(this);
        const QByteArray rest = bytes.mid(m_splitAt);
        QTimer::singleShot(m_splitDelayMs, this, [self, rest] {
            if (self)
                self->write(rest);
        });
        break;
    }
    case Reply::Garbled:
        write(strayBytes() + bytes);
        break;
    case Reply::None:
        break;
    }
}

CasMPeer::CasMPeer(QObject *parent) : ScalePeer(parent), m_stream(new QTimer(this))
{
    connect(m_stream, &QTimer::timeout, this, [this] { reply(); });
}

QByteArray CasMPeer::frameOf(double kg, bool stable)
{
    return frameOfText(QByteArray::number(kg, 'f', 3).rightJustified(6, '0', true), stable);
}

QByteArray CasMPeer::frameOfText(const QByteArray &weight, bool stable)
{
    QByteArray out("\x01\x02", 2);
    out.append(stable ? 'S' : 'U');
    out.append(' ');
    out.append(weight.leftJustified(6, ' ', true));
    out.append("kg");
    return out;
}

void CasMPeer::startStreaming(int periodMs)
{
    m_stream->start(periodMs);
}

void CasMPeer::stopStreaming()
{
    m_stream->stop();
}

void CasMPeer::handleBytes(const QByteArray &bytes)
{
    for (const char byte : bytes) {
        if (byte == '\x05') {
            countRequest();
            if (m_acknowledge)
                write(QByteArray(1, '\x06'));
        } else if (byte == '\x11') {
            reply();
        }
    }
}

QByteArray Pos2MPeer::frameOf(qint32 grams, quint8 flags, quint16 tareGrams, quint8 status)
{
    QByteArray out = QByteArrayLiteral("\x02\x0D\x3A\x30");
    out.append(char(status));
    out.append(char(flags));
    out.append('\0');
    appendLittle(out, quint32(grams), 4);
    appendLittle(out, tareGrams, 2);
    out.append("\x00\x00", 2);
    return out;
}

QByteArray Pos2MPeer::frame() const
{
    const qint32 grams = qint32(std::lround(m_weightKg * 1000.0));
    quint8 flags = m_stable ? 0x01 : 0x00;
    if (grams == 0)
        flags |= 0x02;
    if (m_tareGrams != 0)
        flags |= 0x08;
    return frameOf(grams, flags, m_tareGrams);
}

void Pos2MPeer::handleBytes(const QByteArray &bytes)
{
    m_input += bytes;
    const int found = takeRequests(m_input, kPos2MRequest);
    for (int i = 0; i < found; ++i) {
        countRequest();
        reply();
    }
}

QByteArray MassaKPeer::frameOf(qint32 count, quint8 division, bool stable, bool zero)
{
    QByteArray payload;
    appendLittle(payload, quint32(count), 4);
    payload.append(char(division));
    payload.append(char(stable ? 1 : 0));
    payload.append('\0');
    payload.append(char(zero ? 1 : 0));
    return frameOfBody(QByteArray(1, '\x10') + payload);
}

QByteArray MassaKPeer::frameOfBody(const QByteArray &body)
{
    QByteArray out = QByteArrayLiteral("\xF8\x55\xCE");
    appendLittle(out, quint32(body.size()), 2);
    out.append(body);
    appendLittle(out, massaKCrc(body), 2);
    return out;
}

QByteArray MassaKPeer::frame() const
{
    static constexpr double countsPerKg[] = {10000.0, 1000.0, 100.0, 10.0, 1.0};
    const double perKg = m_division <= 4 ? countsPerKg[m_division] : 1.0;
    const qint32 count = qint32(std::lround(m_weightKg * perKg));
    return frameOf(count, m_division, m_stable, count == 0);
}

void MassaKPeer::handleBytes(const QByteArray &bytes)
{
    m_input += bytes;
    const int found = takeRequests(m_input, kMassaKRequest);
    for (int i = 0; i < found; ++i) {
        countRequest();
        reply();
    }
}
