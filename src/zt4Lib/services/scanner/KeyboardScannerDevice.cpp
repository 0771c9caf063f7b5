#include "KeyboardScannerDevice.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringConverter>
#include <QTextCodec>

namespace {

const QString kGs1 = QStringLiteral("gs1");
const QString kPressTimeout = QStringLiteral("press_timeout");

// CP1251 code of a character typed under the Russian layout -> the US-layout
// character of the same key.
const QList<QPair<uchar, char>> kLayout = {
    {0xE0, 'f'}, {0xC0, 'F'}, {0xE1, ','}, {0xC1, '<'}, {0xE2, 'd'}, {0xC2, 'D'}, {0xE3, 'u'}, {0xC3, 'U'},
    {0xE4, 'l'}, {0xC4, 'L'}, {0xE5, 't'}, {0xC5, 'T'}, {0xE6, ';'}, {0xC6, ':'}, {0xE7, 'p'}, {0xC7, 'P'},
    {0xE8, 'b'}, {0xC8, 'B'}, {0xE9, 'q'}, {0xC9, 'Q'}, {0xEA, 'r'}, {0xCA, 'R'}, {0xEB, 'k'}, {0xCB, 'K'},
    {0xEC, 'v'}, {0xCC, 'V'}, {0xED, 'y'}, {0xCD, 'Y'}, {0xEE, 'j'}, {0xCE, 'J'}, {0xEF, 'g'}, {0xCF, 'G'},
    {0xF0, 'h'}, {0xD0, 'H'}, {0xF1, 'c'}, {0xD1, 'C'}, {0xF2, 'n'}, {0xD2, 'N'}, {0xF3, 'e'}, {0xD3, 'E'},
    {0xF4, 'a'}, {0xD4, 'A'}, {0xF5, '['}, {0xD5, '{'}, {0xF6, 'w'}, {0xD6, 'W'}, {0xF7, 'x'}, {0xD7, 'X'},
    {0xF8, 'i'}, {0xD8, 'I'}, {0xF9, 'o'}, {0xD9, 'O'}, {0xFA, ']'}, {0xDA, '}'}, {0xFB, 's'}, {0xDB, 'S'},
    {0xFC, 'm'}, {0xDC, 'M'}, {0xFD, '\''}, {0xDD, '"'}, {0xFE, '.'}, {0xDE, '>'}, {0xFF, 'z'}, {0xDF, 'Z'},
    {'.', '/'}, {',', '?'},
    // The shifted keys of the Russian layout: without them "&" of a marking
    // code would read back as "?".
    {'?', '&'}, {'"', '@'}, {0xB9 /* № */, '#'}, {';', '$'}, {':', '^'}, {'/', '|'},
    {0xB8 /* ё */, '`'}, {0xA8 /* Ё */, '~'},
};

QTextCodec *cp1251()
{
    static QTextCodec *codec = QTextCodec::codecForName("windows-1251");
    return codec;
}

bool hasCyrillicLetter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0410 && c.unicode() <= 0x044F)
            return true;
    }
    return false;
}

} // namespace

KeyboardScannerDevice::KeyboardScannerDevice(const QJsonObject &settings, QObject *parent)
    : IScannerDevice(settings, parent)
{
    for (const auto &[from, to] : kLayout)
        m_layout.insert(char(from), to);
    for (const QJsonValue &value : settings.value(kGs1).toArray())
        m_gs1.append(KeyInput::fromCombined(value.toInt()));

    int interval = defaultPressTimeoutMs;
    const QJsonValue timeout = settings.value(kPressTimeout);
    if (timeout.isString()) {
        bool ok = false;
        interval = timeout.toString().toInt(&ok);
        if (!ok)
            interval = 0;
    }
    m_pressTimer.setSingleShot(true);
    m_pressTimer.setInterval(interval);
    QObject::connect(&m_pressTimer, &QTimer::timeout, this, &KeyboardScannerDevice::inputedTimeout);
}

KeyboardScannerDevice::~KeyboardScannerDevice()
{
    disconnect();
}

bool KeyboardScannerDevice::connect()
{
    m_connected = true;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    return true;
}

void KeyboardScannerDevice::disconnect()
{
    m_connected = false;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QJsonObject KeyboardScannerDevice::lastStatus() const
{
    if (m_gs1.isEmpty())
        return {{QStringLiteral("isError"), true}, {QStringLiteral("message"), tr("Не откалиброван")}};
    return {{QStringLiteral("isError"), false}, {QStringLiteral("message"), tr("Откалиброван")}};
}

QJsonArray KeyboardScannerDevice::info() const
{
    QStringList keys;
    for (const KeyInput &input : m_gs1)
        keys << input.toString();
    return {QJsonObject{{QStringLiteral("key"), tr("GS1 символ")},
                        {QStringLiteral("value"), keys.join(QStringLiteral(" + "))}}};
}

bool KeyboardScannerDevice::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return IScannerDevice::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat())
        return IScannerDevice::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        m_pending.key = Qt::Key(key->key());
        m_pending.modifiers = key->modifiers();
        m_pending.text = key->text();
        m_hasPending = true;
        m_pressTimer.start();
    } else if (m_hasPending) {
        // Once per press: the same event reaches the filter again for each receiver it propagates to.
        m_captured.append(m_pending);
        m_hasPending = false;
    }
    return IScannerDevice::eventFilter(watched, event);
}

void KeyboardScannerDevice::inputedTimeout()
{
    if (m_captured.size() >= minimumBurst) {
        if (m_calibrating) {
            Q_EMIT keyInputed(m_captured);
        } else {
            QByteArray bytes = replaceGs1(m_captured);
            if (hasRussianLetters(bytes))
                bytes = convertRussianToAscii(bytes);
            Q_EMIT textScanned(bytes);
        }
    }
    reset();
}

void KeyboardScannerDevice::startCalibrate()
{
    m_calibrating = true;
}

void KeyboardScannerDevice::endCalibrate(const QList<KeyInput> &keys)
{
    m_calibrating = false;
    if (keys.isEmpty())
        return;
    m_gs1 = keys;
    QJsonArray combined;
    for (const KeyInput &input : keys)
        combined.append(input.toCombined());
    data.insert(kGs1, combined);
    Q_EMIT changed();
}

void KeyboardScannerDevice::reset()
{
    m_captured.clear();
    m_pressTimer.stop();
    m_pending = KeyInput();
    m_hasPending = false;
}

QByteArray KeyboardScannerDevice::toLocal8Bit(const QString &text)
{
    return cp1251() ? cp1251()->fromUnicode(text) : text.toLatin1();
}

QByteArray KeyboardScannerDevice::replaceGs1(const QList<KeyInput> &inputs) const
{
    const qsizetype n = m_gs1.size();
    QByteArray result;
    qsizetype i = 0;
    if (n > 0) {
        while (i <= inputs.size() - n) {
            bool match = true;
            for (qsizetype k = 0; k < n && match; ++k)
                match = inputs.at(i + k) == m_gs1.at(k);
            if (match) {
                result.append('\x1D');
                i += n;
            } else {
                result.append(toLocal8Bit(inputs.at(i).text));
                ++i;
            }
        }
    }
    for (; i < inputs.size(); ++i)
        result.append(toLocal8Bit(inputs.at(i).text));
    return result;
}

bool KeyboardScannerDevice::hasRussianLetters(const QByteArray &bytes) const
{
    if (bytes.isEmpty())
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return hasCyrillicLetter(text);
    return cp1251() && hasCyrillicLetter(cp1251()->toUnicode(bytes));
}

QByteArray KeyboardScannerDevice::convertRussianToAscii(const QByteArray &bytes) const
{
    QByteArray result = bytes;
    for (char &byte : result)
        byte = m_layout.value(byte, byte);
    return result;
}
