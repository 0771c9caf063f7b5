#include "MarkirovkaParser.h"

namespace {

const QByteArray kEscapedSeparator = QByteArrayLiteral("\\u001d");
constexpr int kGtinLength = 14;

bool allDigits(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c < '0' || c > '9')
            return false;
    }
    return !bytes.isEmpty();
}

bool isGtin(const QByteArray &bytes)
{
    return bytes.size() == kGtinLength && allDigits(bytes);
}

} // namespace

MarkirovkaParser::MarkirovkaParser(QByteArray code)
    : m_alphabet(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                "!\"%&'*+-./_,:;=<>?"))
    , m_code(code.trimmed())
{
    const qsizetype b = m_code.indexOf("01");
    if (b < 0)
        return;
    // The usual shape is read by its identifiers: "01", fourteen digits,
    // "21", so a GTIN that happens to hold "21" stays whole.
    const qsizetype gtinStart = b + 2;
    const qsizetype serialAi = gtinStart + kGtinLength;
    const QByteArray gtin = m_code.mid(gtinStart, kGtinLength);
    // Without fourteen digits after "01" there is no product code to look
    // for: a shorter or lettered one could find an unrelated product.
    if (!isGtin(gtin))
        return;
    if (m_code.mid(serialAi, 2) == "21") {
        const qsizetype serialStart = serialAi + 2;
        const qsizetype c = m_code.indexOf(groupSeparator, serialStart);
        m_gtin = gtin;
        m_serial = c < 0 ? m_code.mid(serialStart) : m_code.mid(serialStart, c - serialStart);
        m_hash = c < 0 ? m_code : m_code.mid(c + 1);
        return;
    }
    // Other shapes (more elements between the two): the serial starts after
    // the first "21" behind the product code.
    const qsizetype a = m_code.indexOf("21", serialAi);
    if (a < 0)
        return;
    const qsizetype c = m_code.indexOf(groupSeparator);
    m_gtin = gtin;
    m_serial = (c < 0 || c < a + 2) ? m_code.mid(a + 2) : m_code.mid(a + 2, c - a - 2);
    m_hash = c < 0 ? m_code : m_code.mid(c + 1);
}

bool MarkirovkaParser::hasGS1() const
{
    return m_code.contains(groupSeparator) || m_code.contains(kEscapedSeparator);
}

QByteArray MarkirovkaParser::escapeGS1() const
{
    return escapeGS1(m_code);
}

QByteArray MarkirovkaParser::escapeGS1(const QByteArray &code)
{
    QByteArray escaped = code;
    return escaped.replace(groupSeparator, kEscapedSeparator);
}

QByteArray MarkirovkaParser::toBase64() const
{
    return m_code.toBase64();
}

QByteArray MarkirovkaParser::identificationCode(const QByteArray &code)
{
    const qsizetype separator = code.indexOf(groupSeparator);
    if (separator >= 0)
        return code.left(separator);
    if (code.size() > 21)
        return code.left(21);
    return QByteArray("");
}

int MarkirovkaParser::mrc() const
{
    if (m_code.size() < 25)
        return 0;
    int result = 0;
    for (int i = 0; i < 4; ++i) {
        const int position = int(m_alphabet.indexOf(QChar(uchar(m_code.at(21 + i)))));
        // A character the field cannot hold: no price, rather than a price
        // made up from the others.
        if (position < 0)
            return 0;
        result = result * 80 + position;
    }
    return result;
}
