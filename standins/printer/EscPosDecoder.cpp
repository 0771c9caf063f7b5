#include "EscPosDecoder.h"

#include <QTextCodec>

namespace {

class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
        , m_codec(QTextCodec::codecForName("IBM 866"))
    {
    }

    EscPosJob run()
    {
        while (m_at < m_bytes.size()) {
            const auto byte = quint8(m_bytes.at(m_at));
            if (byte == 0x1B)
                esc();
            else if (byte == 0x1D)
                gs();
            else
                plain(byte);
        }
        endPicture();
        if (!m_text.isEmpty())
            m_job.lines.append(decode(m_text));
        return m_job;
    }

private:
    quint8 at(qsizetype offset) const
    {
        const qsizetype i = m_at + offset;
        return i < m_bytes.size() ? quint8(m_bytes.at(i)) : 0;
    }

    void skip(qsizetype n) { m_at = qMin(m_bytes.size(), m_at + n); }

    void esc()
    {
        endPicture();
        switch (at(1)) {
        case '@':
        case '2':
            skip(2);
            break;
        case 'i':
            ++m_job.cuts;
            skip(2);
            break;
        case 'R':
        case 't':
        case 'M':
        case 'a':
        case 'G':
        case '=':
        case 'J':
        case 'd':
            skip(3);
            break;
        case 'c':
            skip(4);
            break;
        case 'p':
            ++m_job.drawerPulses;
            skip(5);
            break;
        default:
            ++m_job.unknownCommands;
            skip(2);
        }
    }

    void gs()
    {
        switch (at(1)) {
        case '!':
            endPicture();
            skip(3);
            break;
        case 'P':
            endPicture();
            skip(4);
            break;
        case 'V':
            endPicture();
            ++m_job.cuts;
            skip(at(2) >= 65 ? 4 : 3);
            break;
        case 'v':
            raster();
            break;
        default:
            endPicture();
            ++m_job.unknownCommands;
            skip(2);
        }
    }

    // GS v 0 m xL xH yL yH, then x * y bytes of rows.
    void raster()
    {
        const int x = at(4) | (at(5) << 8);
        const int y = at(6) | (at(7) << 8);
        const QByteArray rows = m_bytes.mid(m_at + 8, qsizetype(x) * y);
        skip(8 + qsizetype(x) * y);
        if (!m_picture.isEmpty() && m_pictureBytesPerRow != x)
            endPicture();
        m_pictureBytesPerRow = x;
        m_picture.append(rows);
    }

    void endPicture()
    {
        if (m_picture.isEmpty() || m_pictureBytesPerRow <= 0)
            return;
        const int rows = int(m_picture.size() / m_pictureBytesPerRow);
        QImage image(m_pictureBytesPerRow * 8, rows, QImage::Format_Mono);
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        for (int r = 0; r < rows; ++r)
            memcpy(image.scanLine(r), m_picture.constData() + qsizetype(r) * m_pictureBytesPerRow, m_pictureBytesPerRow);
        m_job.pictures.append(image);
        m_picture.clear();
        m_pictureBytesPerRow = 0;
    }

    void plain(quint8 byte)
    {
        skip(1);
        if (byte == 0x0A) {
            endPicture();
            m_job.lines.append(decode(m_text));
            m_text.clear();
        } else if (byte >= 0x20) {
            endPicture();
            m_text.append(char(byte));
        }
    }

    QString decode(const QByteArray &text) const
    {
        return m_codec ? m_codec->toUnicode(text) : QString::fromLatin1(text);
    }

    const QByteArray m_bytes;
    QTextCodec *const m_codec;
    qsizetype m_at = 0;
    EscPosJob m_job;
    QByteArray m_text;
    QByteArray m_picture;
    int m_pictureBytesPerRow = 0;
};

} // namespace

EscPosJob decodeEscPos(const QByteArray &bytes)
{
    return Reader(bytes).run();
}
