#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The tag-value fields of one message to or from a Sber card terminal and
// their tag-length-value bytes. Tags have one or two bytes; the encoding
// follows the tag order of the map, not the order of insertion.
class TlvBuilder
{
public:
    TlvBuilder() = default;

    int addTag(const QByteArray &tag, const QByteArray &value);
    // Decimal ASCII digits, not packed BCD: the terminal reads amounts as text.
    int addTagBCDNumber(const QByteArray &tag, qint32 number);
    int addTagBCDNumber(const QByteArray &tag, double number);
    int addTagString(const QByteArray &tag, const QString &text);
    int removeTag(const QByteArray &tag);

    bool contains(const QByteArray &tag) const;
    QByteArray getByTag(const QByteArray &tag) const;

    // A value of 128 bytes or more takes the long length form: 81 or 82, then the length.
    QByteArray getAsByteArray() const;
    QString getAsStringHex() const;

    static QString getByteAsBinStr(quint8 byte);
    static bool bitIsSet(quint8 byte, int bit);
    static bool isTagHasAnotherByte(const QByteArray &tag);

    // Never fails: a cut-off input gives a shorter last value.
    void parseFromBytes(const QByteArray &bytes);

    // Bytes of the entries added through addTag; a parsed builder is only read.
    qint32 encodedLength() const { return m_encodedLength; }
    const QMap<QByteArray, QByteArray> &entries() const { return m_entries; }

private:
    QMap<QByteArray, QByteArray> m_entries;
    qint32 m_encodedLength = 0;
};
