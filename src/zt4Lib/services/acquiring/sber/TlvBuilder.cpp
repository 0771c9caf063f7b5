#include "TlvBuilder.h"

namespace {

// BER length: one byte below 128, else 81 and one byte, 82 and two, 83 and three.
QByteArray lengthField(qsizetype size)
{
    QByteArray out;
    if (size < 0x80) {
        out.append(char(size));
        return out;
    }
    int count = 1;
    while (count < 3 && (size >> (8 * count)) != 0)
        ++count;
    out.append(char(0x80 | count));
    for (int i = count - 1; i >= 0; --i)
        out.append(char((size >> (8 * i)) & 0xFF));
    return out;
}

qint32 entrySize(const QByteArray &tag, const QByteArray &value)
{
    return qint32(tag.size() + lengthField(value.size()).size() + value.size());
}

} // namespace

int TlvBuilder::addTag(const QByteArray &tag, const QByteArray &value)
{
    const auto existing = m_entries.constFind(tag);
    if (existing != m_entries.constEnd())
        m_encodedLength -= entrySize(tag, existing.value());
    m_entries.insert(tag, value);
    m_encodedLength += entrySize(tag, value);
    return 0;
}

int TlvBuilder::addTagBCDNumber(const QByteArray &tag, qint32 number)
{
    return addTag(tag, QByteArray::number(number));
}

int TlvBuilder::addTagBCDNumber(const QByteArray &tag, double number)
{
    return addTag(tag, QString::number(number, 'g', 6).toLatin1());
}

int TlvBuilder::addTagString(const QByteArray &tag, const QString &text)
{
    QByteArray value = text.toUtf8();
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    return addTag(tag, value);
}

int TlvBuilder::removeTag(const QByteArray &tag)
{
    const auto existing = m_entries.constFind(tag);
    if (existing == m_entries.constEnd())
        return 0;
    m_encodedLength -= entrySize(tag, existing.value());
    m_entries.remove(tag);
    return 0;
}

bool TlvBuilder::contains(const QByteArray &tag) const
{
    return m_entries.contains(tag);
}

QByteArray TlvBuilder::getByTag(const QByteArray &tag) const
{
    return m_entries.value(tag);
}

QByteArray TlvBuilder::getAsByteArray() const
{
    QByteArray out;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
        out.append(it.key());
        out.append(lengthField(it.value().size()));
        out.append(it.value());
    }
    return out;
}

QString TlvBuilder::getAsStringHex() const
{
    return QString::fromLatin1(getAsByteArray());
}

QString TlvBuilder::getByteAsBinStr(quint8 byte)
{
    return QStringLiteral("%1").arg(uint(byte), 8, 2, QLatin1Char('0'));
}

bool TlvBuilder::bitIsSet(quint8 byte, int bit)
{
    return bit >= 0 && bit < 8 && (byte >> bit) & 1;
}

bool TlvBuilder::isTagHasAnotherByte(const QByteArray &tag)
{
    return tag.size() == 1 && (quint8(tag.at(0)) & 0x1F) == 0x1F;
}

void TlvBuilder::parseFromBytes(const QByteArray &bytes)
{
    m_entries.clear();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    const auto byteAt = [&bytes](qsizetype i) { return quint8(bytes.at(i)); };
    while (pos < size) {
        QByteArray tag(1, bytes.at(pos++));
        // A first byte announcing a second one that the input no longer holds
        // is kept as a one-byte tag with an empty value.
        if ((quint8(tag.at(0)) & 0x1F) == 0x1F && pos < size)
            tag.append(bytes.at(pos++));

        qsizetype length = 0;
        if (pos < size) {
            const quint8 first = byteAt(pos++);
            if (!(first & 0x80)) {
                length = first;
            } else {
                const qsizetype count = first & 0x7F;
                const qsizetype taken = qMin(count, size - pos);
                if (count == 2)
                    length = (taken > 0 ? byteAt(pos) * 256 : 0) + (taken > 1 ? byteAt(pos + 1) : 0);
                else if (taken > 0)
                    length = byteAt(pos);
                pos += taken;
            }
        }
        const qsizetype valueSize = qMin(length, size - pos);
        m_entries.insert(tag, bytes.mid(pos, valueSize));
        pos += valueSize;
    }
}
