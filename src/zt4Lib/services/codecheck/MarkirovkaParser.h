#pragma once

#include <QByteArray>
#include <QString>

// Splits a scanned marking code (the content of a product's DataMatrix) into
// the parts the checks need: the product code (GTIN, always the fourteen
// digits after "01", else no part at all) to find the dish, the serial, the
// tail after the group separator, and the forms the code is stored and sent in.
class MarkirovkaParser
{
public:
    static constexpr char groupSeparator = '\x1d';

    explicit MarkirovkaParser(QByteArray code);

    QByteArray code() const { return m_code; }
    QByteArray gtin() const { return m_gtin; }
    QByteArray serial() const { return m_serial; }
    QByteArray hash() const { return m_hash; }

    // The separator byte or its escaped text form "\u001d".
    bool hasGS1() const;
    QByteArray escapeGS1() const;
    static QByteArray escapeGS1(const QByteArray &code);
    // Standard Base64 with padding: the form the code travels in.
    QByteArray toBase64() const;
    // What the local marking module takes: the code up to its first group
    // separator; without one, the first 21 bytes of a longer code.
    static QByteArray identificationCode(const QByteArray &code);
    // The maximum retail price field of a tobacco pack code (bytes 21-24 in
    // base 80), from 0 up; 0 for a code too short to hold it or holding a
    // character outside the field's alphabet.
    int mrc() const;

private:
    QString m_alphabet;
    QByteArray m_code;
    QByteArray m_gtin;
    QByteArray m_serial;
    QByteArray m_hash;
};
