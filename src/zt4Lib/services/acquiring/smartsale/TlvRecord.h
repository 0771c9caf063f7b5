#pragma once

#include <QByteArray>
#include <QList>

// Byte framing of the SmartSale exchange: single frames (0x02) for short
// messages, part frames (0x01) for long ones, each closed by a CRC-16/UMTS,
// high byte first.
namespace SmartSale {

// The longest message rebuilt from part frames. Answers are a few kilobytes
// (a slip at most); the bound is the room a rebuild reserves, ten part frames,
// so parts of a message that never ends cannot fill the memory.
constexpr qsizetype maxMessageSize = 0x9FFFF;

// Every frame of one message, in sending order.
QList<QByteArray> makePackets(const QByteArray &message);
// Takes at most one frame off the front of the buffer into frame (passed
// empty); false only when a complete frame failed its check (it is dropped).
bool takePacket(QByteArray *buffer, QByteArray *frame);
// Adds a taken frame to the message being rebuilt; true once it is whole.
bool parsePacket(const QByteArray &frame, QByteArray *message);
void removeGarbageAtFront(QByteArray *buffer);

// Field helpers of the message encoding: tag, 16-bit little-endian length, value.
QByteArray encodeField(quint8 tag, const QByteArray &value);

namespace TlvRecordDetail {
// CRC-16/UMTS (poly 0x8005, init 0, no reflection, no final XOR).
quint16 crc16Msb(const char *data, qsizetype length);
} // namespace TlvRecordDetail

} // namespace SmartSale
