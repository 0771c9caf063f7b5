#include "SmartSaleTerminalStandin.h"

#include <QDateTime>
#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char ack = 0x06;
constexpr char eot = 0x04;
constexpr char refuse = 0x0F;

// The terminal's own check sum, written apart from the point of sale's.
quint16 crc(const QByteArray &bytes)
{
    quint16 value = 0;
    for (char byte : bytes) {
        value ^= quint16(quint8(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000) ? quint16((value << 1) ^ 0x8005) : quint16(value << 1);
    }
    return value;
}

SmartSaleTerminalStandin::Fields decode(const QByteArray &message)
{
    SmartSaleTerminalStandin::Fields fields;
    qsizetype pos = 0;
    while (pos + 3 <= message.size() && quint8(message.at(pos)) != 0xFF) {
        const qsizetype length = quint8(message.at(pos + 1)) | (quint8(message.at(pos + 2)) << 8);
        fields.append({quint8(message.at(pos)), message.mid(pos + 3, length)});
        pos += 3 + length;
    }
    return fields;
}

QByteArray windows1251(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->fromUnicode(text) : text.toUtf8();
}

} // namespace

struct SmartSaleTerminalStandin::Session
{
    std::function<void(const QByteArray &)> write;
    std::function<bool()> alive;
    QByteArray buffer;
    Reply reply;
    int refusalsLeft = 0;
    bool acked = false;        // the current request was acknowledged
    int next = -1;             // index of the answer to send; -1 when none is under way
    bool awaitingAck = false;  // an intermediate answer waits for the point of sale's ACK
    bool awaitingResend = false;
    QByteArray lastRequest;
};

SmartSaleTerminalStandin::SmartSaleTerminalStandin(QObject *parent)
    : QObject(parent), m_responder([](const Fields &) { return Reply(); })
{
}

SmartSaleTerminalStandin::~SmartSaleTerminalStandin()
{
    delete m_notifier;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

bool SmartSaleTerminalStandin::listenTcp(quint16 port)
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            ++m_connections;
            socket->setParent(this);
            auto session = std::make_shared<Session>();
            QPointer<QTcpSocket> guard(socket);
            session->write = [guard](const QByteArray &bytes) {
                if (guard && guard->state() == QAbstractSocket::ConnectedState) {
                    guard->write(bytes);
                    guard->flush();
                }
            };
            session->alive = [guard] { return guard && guard->state() == QAbstractSocket::ConnectedState; };
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] { feed(session, socket->readAll()); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 SmartSaleTerminalStandin::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

bool SmartSaleTerminalStandin::openPty()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return false;
    // Raw on both sides: no echo, no line editing, every byte as it is.
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
    m_ptySession = std::make_shared<Session>();
    const int master = m_master;
    m_ptySession->write = [master](const QByteArray &bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
            if (written <= 0)
                break;
            done += written;
        }
    };
    m_ptySession->alive = [] { return true; };
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SmartSaleTerminalStandin::readPty);
    return true;
}

void SmartSaleTerminalStandin::readPty()
{
    char chunk[4096];
    QByteArray bytes;
    for (;;) {
        const ssize_t got = ::read(m_master, chunk, sizeof chunk);
        if (got <= 0)
            break;
        bytes.append(chunk, got);
    }
    if (!bytes.isEmpty())
        feed(m_ptySession, bytes);
}

void SmartSaleTerminalStandin::enqueue(const Reply &reply)
{
    m_script.append(reply);
}

void SmartSaleTerminalStandin::setResponder(Responder responder)
{
    m_responder = std::move(responder);
}

void SmartSaleTerminalStandin::setDefaultReply(const Reply &reply)
{
    m_responder = [reply](const Fields &) { return reply; };
}

void SmartSaleTerminalStandin::feed(const std::shared_ptr<Session> &session, const QByteArray &bytes)
{
    session->buffer += bytes;
    QByteArray &buffer = session->buffer;
    while (!buffer.isEmpty()) {
        const char first = buffer.at(0);
        if (first == 0x01 || first == 0x02) {
            if (buffer.size() < 3)
                return;
            const qsizetype total = (quint8(buffer.at(1)) | (quint8(buffer.at(2)) << 8)) + 5;
            if (buffer.size() < total)
                return;
            const QByteArray frame = buffer.left(total);
            buffer.remove(0, total);
            onRequest(session, frame);
            continue;
        }
        buffer.remove(0, 1);
        m_control.append(first);
        if (first == refuse && session->awaitingResend) {
            session->awaitingResend = false;
            session->write(singleFrame(encode(session->reply.answers.at(session->next).fields)));
            session->awaitingAck = session->next + 1 < session->reply.answers.size();
            if (!session->awaitingAck)
                session->next = -1;
            else
                ++session->next;
        } else if (first == ack && session->awaitingAck) {
            session->awaitingAck = false;
            sendAnswer(session);
        }
    }
}

void SmartSaleTerminalStandin::onRequest(const std::shared_ptr<Session> &session, const QByteArray &frame)
{
    const quint16 expected = quint16((quint8(frame.at(frame.size() - 2)) << 8) | quint8(frame.at(frame.size() - 1)));
    if (crc(frame.left(frame.size() - 2)) != expected) {
        session->write(QByteArray(1, refuse));
        return;
    }
    // The same frame again after a refusal belongs to the request under way.
    const bool repeat = frame == session->lastRequest && !session->acked;
    if (!repeat) {
        session->lastRequest = frame;
        session->acked = false;
        session->next = -1;
        session->awaitingAck = false;
        session->awaitingResend = false;
        const Fields fields = decode(frame.mid(3, frame.size() - 5));
        m_requests.append(fields);
        session->reply = m_script.isEmpty() ? m_responder(fields) : m_script.takeFirst();
        session->refusalsLeft = session->reply.refusals;
    }
    if (session->reply.neverAck)
        return;
    if (session->refusalsLeft > 0) {
        --session->refusalsLeft;
        session->write(QByteArray(1, refuse));
        return;
    }
    session->acked = true;
    session->write(QByteArray(1, session->reply.ackByte));
    if (session->reply.ackByte != ack)
        return;
    session->next = 0;
    sendAnswer(session);
}

void SmartSaleTerminalStandin::sendAnswer(const std::shared_ptr<Session> &session)
{
    if (session->next < 0 || session->next >= session->reply.answers.size())
        return;
    const int index = session->next;
    const Answer answer = session->reply.answers.at(index);
    QTimer::singleShot(answer.delayMs, this, [this, session, index, answer] {
        if (!session->alive() || session->next != index)
            return;
        if (answer.partsWithoutEnd > 0) {
            sendParts(session, index, answer.partsWithoutEnd);
            return;
        }
        const QByteArray frame = singleFrame(encode(answer.fields));
        if (answer.badCrcFirst) {
            QByteArray broken = frame;
            broken[broken.size() - 1] = char(broken.at(broken.size() - 1) ^ 0x5A);
            session->awaitingResend = true;
            session->write(broken);
            return;
        }
        if (answer.splitAt > 0 && answer.splitAt < frame.size()) {
            session->write(frame.left(answer.splitAt));
            const QByteArray rest = frame.mid(answer.splitAt);
            QTimer::singleShot(50, this, [session, rest] {
                if (session->alive())
                    session->write(rest);
            });
        } else {
            session->write(frame);
        }
        session->awaitingAck = index + 1 < session->reply.answers.size();
        session->next = session->awaitingAck ? index + 1 : -1;
    });
}

void SmartSaleTerminalStandin::sendParts(const std::shared_ptr<Session> &session, int index, int left)
{
    if (left <= 0 || !session->alive() || session->next != index)
        return;
    session->write(unfinishedPartFrame());
    ++m_partsSent;
    // One part per turn of the event loop, so the point of sale's EOT is heard between them.
    QTimer::singleShot(1, this, [this, session, index, left] { sendParts(session, index, left - 1); });
}

QByteArray SmartSaleTerminalStandin::unfinishedPartFrame()
{
    // Start, L, H = 8, field 01 "1", field 02 "1" (more follow), then one field filling the frame.
    QByteArray frame("\x01\x00\x00\x08\x00\x01\x01\x00\x31\x02\x01\x00\x31", 13);
    const qsizetype filler = 0xFFFC - frame.size() - 3;
    frame.append(encode({{0x42, QByteArray(filler, 'x')}}));
    const qsizetype length = frame.size() - 3;
    frame[1] = char(length & 0xFF);
    frame[2] = char((length >> 8) & 0xFF);
    const quint16 value = crc(frame);
    frame.append(char(value >> 8));
    frame.append(char(value & 0xFF));
    return frame;
}

QByteArray SmartSaleTerminalStandin::encode(const Fields &fields)
{
    QByteArray out;
    for (const auto &field : fields) {
        out.append(char(field.first));
        out.append(char(field.second.size() & 0xFF));
        out.append(char((field.second.size() >> 8) & 0xFF));
        out.append(field.second);
    }
    return out;
}

QByteArray SmartSaleTerminalStandin::singleFrame(const QByteArray &message)
{
    QByteArray frame;
    frame.append(char(0x02));
    frame.append(char(message.size() & 0xFF));
    frame.append(char((message.size() >> 8) & 0xFF));
    frame.append(message);
    const quint16 value = crc(frame);
    frame.append(char(value >> 8));
    frame.append(char(value & 0xFF));
    return frame;
}

QByteArray SmartSaleTerminalStandin::field(const Fields &fields, quint8 tag)
{
    for (const auto &f : fields) {
        if (f.first == tag)
            return f.second;
    }
    return {};
}

QByteArray SmartSaleTerminalStandin::slipField(const QString &slip)
{
    QString lines = slip;
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return windows1251(QStringLiteral("1^HEADER~0^0xDF^") + lines + QStringLiteral("~"));
}

SmartSaleTerminalStandin::Answer SmartSaleTerminalStandin::finalAnswer(int code, const QByteArray &terminalId,
                                                                       const QByteArray &transactionId, int kopecks,
                                                                       const QString &slip)
{
    Answer answer;
    answer.fields = {{0x00, QByteArray::number(kopecks)},
                     {0x0E, transactionId},
                     {0x13, windows1251(code == 1 ? QStringLiteral("ОДОБРЕНО") : QStringLiteral("ОТКАЗ"))},
                     {0x19, "1"},
                     {0x1B, terminalId},
                     {0x27, QByteArray::number(code)}};
    if (!slip.isEmpty())
        answer.fields.append({0x5A, slipField(slip)});
    return answer;
}

SmartSaleTerminalStandin::Answer SmartSaleTerminalStandin::intermediate()
{
    Answer answer;
    answer.fields = {{0x19, "21"}, {0x13, windows1251(QStringLiteral("ВСТАВЬТЕ КАРТУ"))}};
    return answer;
}

SmartSaleTerminalStandin::Responder SmartSaleTerminalStandin::approving(int delayMs)
{
    auto counter = std::make_shared<int>(0);
    return [delayMs, counter](const Fields &request) {
        const QByteArray operation = field(request, 0x19);
        const QByteArray terminalId = field(request, 0x1B);
        const int kopecks = field(request, 0x00).toInt();
        const QString when = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        Reply reply;
        // A request without the terminal's id is answered with code 0 and the id.
        if (terminalId.isEmpty()) {
            reply.answers = {finalAnswer(0, "00100001", {}, 0)};
            return reply;
        }
        if (operation == "26") {
            reply.answers = {finalAnswer(1, terminalId, {}, 0)};
            return reply;
        }
        const QString slip = operation == "59"
                                 ? QStringLiteral("СВЕРКА ИТОГОВ\n%1\nИТОГИ СОВПАЛИ").arg(when)
                                 : QStringLiteral("%1\n%2\nСУММА: %3.%4 руб.\nОДОБРЕНО")
                                       .arg(operation == "29" ? QStringLiteral("ВОЗВРАТ") : QStringLiteral("ОПЛАТА"),
                                            when)
                                       .arg(kopecks / 100)
                                       .arg(kopecks % 100, 2, 10, QLatin1Char('0'));
        Answer wait = intermediate();
        Answer done = finalAnswer(1, terminalId, "SS" + QByteArray::number(++*counter).rightJustified(6, '0'),
                                  kopecks, slip);
        done.delayMs = delayMs;
        reply.answers = {wait, done};
        return reply;
    };
}
