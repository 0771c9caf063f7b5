#pragma once

#include "PtyPeer.h"

#include <QByteArrayList>

// A serial barcode scanner: each scan is written to the line as one chunk,
// the code followed by the scanner's terminator. A GS1 code's groups are
// separated by the byte 0x1D.
class SerialScannerPeer : public PtyPeer
{
    Q_OBJECT
public:
    using PtyPeer::PtyPeer;

    static QByteArray groupCode(const QByteArrayList &groups) { return groups.join('\x1D'); }

    void setTerminator(const QByteArray &terminator) { m_terminator = terminator; }
    QByteArray terminator() const { return m_terminator; }

    // Writes the code and the terminator; answers what went on the line.
    QByteArray scan(const QByteArray &code)
    {
        const QByteArray line = code + m_terminator;
        write(line);
        return line;
    }

private:
    QByteArray m_terminator = QByteArrayLiteral("\r");
};
