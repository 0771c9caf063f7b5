#include "TlvRecord.h"

namespace SmartSale {

namespace {

constexpr char singleStart = 0x02;
constexpr char partStart = 0x01;
constexpr qsizetype frameRoom = 0xFFFF;
constexpr qsizetype singleLimit = 0xFFFA;     // messages this long or longer are split
constexpr qsizetype partBodyLimit = 0xFFFC;   // bytes of a part frame before its CRC
constexpr qsizetype partHeadSize = 12;        // start, L, H and the header up to the last flag

void appendLe16(QByteArray *out, qsizetype value)
{
    out->append(char(value & 0xFF));
    out->append(char((value >> 8) & 0xFF));
}

quint16 readLe16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

void appendCrc(QByteArray *frame)
{
    const quint16 crc = TlvRecordDetail::crc16Msb(frame->constData(), frame->size());
    frame->append(char(crc >> 8));
    frame->append(char(crc & 0xFF));
}

// Size of the whole field at the front of bytes, or 0 when no whole field is there.
qsizetype wholeFieldSize(const QByteArray &bytes, qsizetype from)
{
    if (bytes.size() - from < 3)
        return 0;
    const qsizetype size = 3 + readLe16(bytes, from + 1);
    return bytes.size() - from >= size ? size : 0;
}

} // namespace

namespace TlvRecordDetail {

quint16 crc16Msb(const char *data, qsizetype length)
{
    quint16 crc = 0;
    for (qsizetype i = 0; i < length; ++i) {
        crc ^= quint16(quint8(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x8005) : quint16(crc << 1);
    }
    return crc;
}

} // namespace TlvRecordDetail

QByteArray encodeField(quint8 tag, const QByteArray &value)
{
    QByteArray out;
    out.reserve(3 + value.size());
    out.append(char(tag));
    appendLe16(&out, value.size());
    out.append(value);
    return out;
}

QList<QByteArray> makePackets(const QByteArray &message)
{
    QByteArray frame;
    frame.reserve(frameRoom);
    if (message.size() < singleLimit) {
        frame.append(singleStart);
        appendLe16(&frame, message.size());
        frame.append(message);
        appendCrc(&frame);
        return {frame};
    }

    QList<QByteArray> frames;
    qsizetype from = 0;
    while (from < message.size()) {
        frame.clear();
        frame.append("\x01\x00\x00\x08\x00\x01\x01\x00\x31\x02\x01\x00", partHeadSize);
        const qsizetype remaining = message.size() - from;
        if (partHeadSize + remaining <= partBodyLimit) {
            frame.append('0');
            frame.append(message.constData() + from, remaining);
            from = message.size();
        } else {
            frame.append('1');
            const qsizetype start = from;
            while (from < message.size() && quint8(message.at(from)) != 0xFF) {
                const qsizetype field = wholeFieldSize(message, from);
                if (field == 0 || frame.size() + field > partBodyLimit)
                    break;
                frame.append(message.constData() + from, field);
                from += field;
            }
            // A message that is not made of whole fields short enough to move
            // would never shrink; its bytes go across as they are, which the
            // reader rebuilds all the same.
            if (from == start) {
                const qsizetype take = partBodyLimit - frame.size();
                frame.append(message.constData() + from, take);
                from += take;
            }
        }
        const qsizetype length = frame.size() - 3;
        frame[1] = char(length & 0xFF);
        frame[2] = char((length >> 8) & 0xFF);
        appendCrc(&frame);
        frames.append(frame);
    }
    return frames;
}

void removeGarbageAtFront(QByteArray *buffer)
{
    for (qsizetype i = 0; i < buffer->size(); ++i) {
        const char byte = buffer->at(i);
        if (byte == singleStart || byte == partStart) {
            if (i > 0)
                buffer->remove(0, i);
            return;
        }
    }
    buffer->clear();
}

bool takePacket(QByteArray *buffer, QByteArray *frame)
{
    removeGarbageAtFront(buffer);
    if (buffer->size() < 3)
        return true;
    const qsizetype length = readLe16(*buffer, 1);
    const qsizetype total = length + 5;
    if (buffer->size() < total)
        return true;
    const QByteArray taken = buffer->left(total);
    buffer->remove(0, total);
    const quint16 expected = quint16((quint8(taken.at(total - 2)) << 8) | quint8(taken.at(total - 1)));
    if (TlvRecordDetail::crc16Msb(taken.constData(), length + 3) != expected)
        return false;
    frame->append(taken);
    return true;
}

bool parsePacket(const QByteArray &frame, QByteArray *message)
{
    if (frame.size() < 5)
        return false;
    if (frame.at(0) == singleStart) {
        *message = frame.mid(3, frame.size() - 5);
        return true;
    }
    if (frame.at(0) != partStart || frame.size() < 7)
        return false;
    const qsizetype headerSize = readLe16(frame, 3);
    const qsizetype dataFrom = 5 + headerSize;
    if (message->capacity() < maxMessageSize)
        message->reserve(maxMessageSize);
    if (dataFrom < frame.size() - 2)
        message->append(frame.constData() + dataFrom, frame.size() - 2 - dataFrom);

    const qsizetype headerEnd = qMin<qsizetype>(dataFrom, frame.size() - 2);
    qsizetype at = 5;
    while (at + 3 <= headerEnd) {
        const quint8 tag = quint8(frame.at(at));
        const qsizetype valueSize = readLe16(frame, at + 1);
        if (tag == 0x02) {
            if (valueSize > 0 && at + 3 < headerEnd && frame.at(at + 3) == '0') {
                message->squeeze();
                return true;
            }
            return false;
        }
        at += 3 + valueSize;
    }
    return false;
}

} // namespace SmartSale
