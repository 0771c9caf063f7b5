#include "services/acquiring/smartsale/IDriver.h"

#include "core/Logger.h"
#include "services/acquiring/smartsale/TlvRecord.h"

#include <QMap>
#include <QMetaObject>
#include <QTextCodec>

namespace SmartSale {

namespace {

constexpr char ack = 0x06;
constexpr char refuse = 0x0F;
constexpr char eot = 0x04;
constexpr int firstSendRepeats = 3;

QString decodeText(const QByteArray &bytes)
{
    static QTextCodec *const codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->toUnicode(bytes) : QString::fromUtf8(bytes);
}

// The terminal's printable documents: records split by "~", sub-pieces by
// "^"; the record keyed "0xDF" is the slip.
QString slipLines(const QString &documents)
{
    QMap<QString, QStringList> records;
    const QStringList pieces = documents.split(QLatin1Char('~'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('^'), Qt::SkipEmptyParts);
        const int keyIndex = parts.size() == 3 ? 1 : 0;
        if (parts.size() <= keyIndex + 1)
            continue;
        records.insert(parts.at(keyIndex), parts.at(keyIndex + 1).split(QStringLiteral("\r\n")));
    }
    const auto slip = records.constFind(QStringLiteral("0xDF"));
    return slip == records.constEnd() ? QString() : slip->join(QLatin1Char('\n'));
}

} // namespace

IDriver::IDriver(QObject *parent) : QObject(parent)
{
    m_ackTimer.setSingleShot(true);
    m_deadlineTimer.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    connect(&m_ackTimer, &QTimer::timeout, this, &IDriver::onDeadLineTimerTimeout);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &IDriver::onDeadLineTimerTimeout);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_active && !isConnected())
            onError();
    });
    connect(this, &IDriver::connected, this, &IDriver::onConnected);
    connect(this, &IDriver::disconnected, this, &IDriver::onDisconnected);
    connect(this, &IDriver::readyRead, this, &IDriver::onReadyRead);
    connect(this, &IDriver::errorOccurred, this, &IDriver::onError);
}

IDriver::~IDriver() = default;

QString IDriver::timeoutText()
{
    return tr("Ошибка получения данных от терминала, истек таймаут");
}

QString IDriver::tooLongText()
{
    return tr("Ошибка получения данных от терминала, сообщение слишком длинное");
}

void IDriver::pushMessage(const QByteArray &message)
{
    const QList<QByteArray> frames = makePackets(message);
    if (frames.isEmpty()) {
        Q_EMIT failed();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, frames] {
            m_frames = frames;
            connectToHost();
        },
        Qt::QueuedConnection);
}

QJsonObject IDriver::lastResult() const
{
    QMutexLocker lock(&m_resultLock);
    return QJsonObject::fromVariantMap(m_result);
}

void IDriver::setResult(const QVariantMap &result)
{
    QMutexLocker lock(&m_resultLock);
    m_result = result;
}

void IDriver::setFailure(const QVariant &code, const QString &text)
{
    setResult({{QStringLiteral("errorCode"), code}, {QStringLiteral("errorString"), text}});
}

void IDriver::clear()
{
    m_receive.clear();
    m_message.clear();
}

void IDriver::connectToHost()
{
    m_active = true;
    m_acknowledged = false;
    m_reader = Reader::None;
    // Every exchange starts on a fresh connection.
    if (isConnected())
        disconnectFromTerminal();
    // No connection within the acknowledgement time fails the exchange.
    m_connectTimer.start(askTimeout());
    connectToTerminal();
}

void IDriver::onConnected()
{
    m_connectTimer.stop();
    if (!m_active)
        return;
    m_ackTimer.setInterval(askTimeout());
    m_deadlineTimer.setInterval(m_deadlineMs);
    start();
}

void IDriver::start()
{
    if (!isConnected() || m_frames.isEmpty()) {
        m_active = false;
        Q_EMIT failed();
        return;
    }
    m_repeat = firstSendRepeats;
    m_message.clear();
    m_receive.clear();
    // Whatever the line held before this exchange is not an answer to it.
    readAll();
    m_reader = Reader::Ack;
    write(m_frames.first(), -1);
    m_ackTimer.start();
}

void IDriver::onReadyRead()
{
    if (m_reader == Reader::Ack)
        onSocketReadyReadACK();
    else if (m_reader == Reader::Data)
        onSocketReadyReadData();
}

void IDriver::onSocketReadyReadACK()
{
    while (m_reader == Reader::Ack && bytesAvailable() > 0) {
        char byte = 0;
        if (read(&byte, 1) != 1)
            return;
        if (byte == ack) {
            m_ackTimer.stop();
            m_acknowledged = true;
            m_frames.removeFirst();
            if (!m_frames.isEmpty()) {
                m_repeat = firstSendRepeats;
                write(m_frames.first(), -1);
                m_ackTimer.start();
                continue;
            }
            m_deadlineTimer.start();
            m_reader = Reader::Data;
            onSocketReadyReadData();
            return;
        }
        if (byte == refuse) {
            if (m_repeat > 0) {
                --m_repeat;
                write(m_frames.first(), -1);
                continue;
            }
            setFailure(-94, timeoutText());
            sendEotAndFailed();
            return;
        }
        ZT_LOG(QStringLiteral("SmartSale terminal answered byte %1 to a frame").arg(quint8(byte), 2, 16, QLatin1Char('0')),
               "onSocketReadyReadACK", Logger::Warning);
        sendEotAndFailed();
        return;
    }
}

void IDriver::onSocketReadyReadData()
{
    if (bytesAvailable() <= 0 && m_receive.isEmpty())
        return;
    m_receive += readAll();
    // Frames that came together are all taken, so a glued intermediate and
    // final answer do not wait for data that will never come.
    while (m_reader == Reader::Data) {
        QByteArray frame;
        if (!takePacket(&m_receive, &frame)) {
            m_receive.clear();
            write(QByteArray(1, refuse), -1);
            return;
        }
        if (frame.isEmpty())
            return;
        if (parsePacket(frame, &m_message)) {
            const QByteArray message = m_message;
            m_message.clear();
            parseMessage(message);
        } else if (m_message.size() > maxMessageSize) {
            ZT_LOG(QStringLiteral("SmartSale terminal sent %1 bytes of parts without the last one; the exchange ends")
                       .arg(m_message.size()),
                   "onSocketReadyReadData", Logger::Critical);
            m_reader = Reader::None;
            clear();
            setFailure(-94, tooLongText());
            sendEotAndFailed();
            return;
        }
    }
}

void IDriver::parseMessage(const QByteArray &message)
{
    QMap<quint8, QString> fields;
    qsizetype pos = 0;
    while (pos + 3 <= message.size() && quint8(message.at(pos)) != 0xFF) {
        const quint8 tag = quint8(message.at(pos));
        const qsizetype length = quint8(message.at(pos + 1)) | (quint8(message.at(pos + 2)) << 8);
        fields.insert(tag, decodeText(message.mid(pos + 3, length)));
        pos += 3 + length;
    }

    if (fields.value(0x19) == QLatin1String("21")) {
        m_deadlineTimer.start();
        write(QByteArray(1, ack), -1);
        return;
    }
    if (!fields.contains(0x27)) {
        setFailure(-94, QStringLiteral("No responce code"));
        sendEotAndFailed();
        return;
    }
    QVariantMap result;
    result.insert(QStringLiteral("transactionSum"), fields.value(0x00).toDouble() / 100.0);
    result.insert(QStringLiteral("terminal_id"), fields.value(0x1B));
    result.insert(QStringLiteral("transactionId"), fields.value(0x0E));
    result.insert(QStringLiteral("errorCode"), fields.value(0x27).trimmed().toInt());
    result.insert(QStringLiteral("errorString"), fields.value(0x13));
    result.insert(QStringLiteral("result"), true);
    const QString slip = slipLines(fields.value(0x5A));
    if (!slip.isNull())
        result.insert(QStringLiteral("print_lines"), slip);
    setResult(result);
    sendEotAndFinished();
}

void IDriver::endExchange()
{
    m_reader = Reader::None;
    m_active = false;
    disconnectFromTerminal();
    m_ackTimer.stop();
    m_deadlineTimer.stop();
    m_connectTimer.stop();
}

void IDriver::sendEotAndFailed()
{
    write(QByteArray(1, eot), -1);
    endExchange();
    Q_EMIT failed();
}

void IDriver::sendEotAndFinished()
{
    write(QByteArray("\x06\x04", 2), -1);
    endExchange();
    Q_EMIT finished();
}

void IDriver::onDeadLineTimerTimeout()
{
    if (!m_active)
        return;
    m_reader = Reader::None;
    setFailure(-94, timeoutText());
    sendEotAndFailed();
}

void IDriver::onDisconnected()
{
    clear();
}

void IDriver::onError()
{
    // The terminal closing the line after EOT is no failure of the next exchange.
    if (!m_active)
        return;
    clear();
    setFailure(-100, QStringLiteral("Error connecting with terminal"));
    m_reader = Reader::None;
    m_active = false;
    m_ackTimer.stop();
    m_deadlineTimer.stop();
    m_connectTimer.stop();
    disconnectFromTerminal();
    Q_EMIT failed();
}

} // namespace SmartSale
