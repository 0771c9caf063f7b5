#include "SberTerminalStandin.h"

#include <QDateTime>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>

namespace {

// BER lengths as the terminal reads them: below 128 one byte, else 81 or 82
// followed by the length, high byte first.
qsizetype readLength(const QByteArray &bytes, qsizetype *pos)
{
    if (*pos >= bytes.size())
        return 0;
    const quint8 first = quint8(bytes.at((*pos)++));
    if (!(first & 0x80))
        return first;
    qsizetype length = 0;
    for (int i = 0; i < (first & 0x7F) && *pos < bytes.size(); ++i)
        length = (length << 8) | quint8(bytes.at((*pos)++));
    return length;
}

// The terminal's own reading of a request body: one-byte tags.
SberTerminalStandin::Fields parseBody(const QByteArray &body)
{
    SberTerminalStandin::Fields fields;
    qsizetype pos = 0;
    while (pos + 2 <= body.size()) {
        const QByteArray tag = body.mid(pos++, 1).toHex();
        const qsizetype length = readLength(body, &pos);
        fields.insert(tag, body.mid(pos, length));
        pos += length;
    }
    return fields;
}

QByteArray tlv(const QByteArray &tagHex, const QByteArray &value)
{
    QByteArray out = QByteArray::fromHex(tagHex);
    const qsizetype size = value.size();
    if (size >= 0x100) {
        out.append(char(0x82));
        out.append(char((size >> 8) & 0xFF));
    } else if (size >= 0x80) {
        out.append(char(0x81));
    }
    out.append(char(size & 0xFF));
    return out + value;
}

} // namespace

SberTerminalStandin::SberTerminalStandin(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_responder([](const Fields &) { return Reply(); })
{
    connect(m_server, &QTcpServer::newConnection, this, &SberTerminalStandin::onNewConnection);
}

SberTerminalStandin::~SberTerminalStandin() = default;

bool SberTerminalStandin::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 SberTerminalStandin::port() const
{
    return m_server->serverPort();
}

void SberTerminalStandin::stop()
{
    m_server->close();
}

void SberTerminalStandin::enqueue(const Reply &reply)
{
    m_script.append(reply);
}

void SberTerminalStandin::setResponder(Responder responder)
{
    m_responder = std::move(responder);
}

void SberTerminalStandin::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void SberTerminalStandin::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (buffer.size() >= 2) {
        const qsizetype length = (quint8(buffer.at(0)) << 8) | quint8(buffer.at(1));
        // A frame too short for its marker: the terminal drops the line.
        if (length < 2) {
            buffer.clear();
            socket->disconnectFromHost();
            return;
        }
        const qsizetype total = length + 2;
        if (buffer.size() < total)
            return;
        const QByteArray request = buffer.left(total);
        buffer.remove(0, total);
        const Fields fields = parseBody(request.mid(4));
        m_rawRequests.append(request);
        m_requests.append(fields);
        const Reply reply = m_script.isEmpty() ? m_responder(fields) : m_script.takeFirst();
        play(socket, reply, 0);
    }
}

void SberTerminalStandin::play(QTcpSocket *socket, const Reply &reply, int from)
{
    if (from >= reply.size())
        return;
    const Step step = reply.at(from);
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(step.delayMs, this, [this, guard, reply, from, step] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        if (step.close) {
            guard->disconnectFromHost();
            return;
        }
        guard->write(step.bytes);
        guard->flush();
        play(guard, reply, from + 1);
    });
}

QByteArray SberTerminalStandin::frame(const QList<QPair<QByteArray, QByteArray>> &fields)
{
    QByteArray body;
    for (const auto &field : fields)
        body += tlv(field.first, field.second);
    const qsizetype length = body.size() + 2;
    QByteArray out;
    out.append(char((length >> 8) & 0xFF));
    out.append(char(length & 0xFF));
    out.append("\x96\xF2", 2);
    return out + body;
}

QByteArray SberTerminalStandin::cp866(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("IBM 866");
    return codec ? codec->fromUnicode(text) : text.toUtf8();
}

QByteArray SberTerminalStandin::approval(const QByteArray &operationCode, const QByteArray &transactionId,
                                         int kopecks, const QString &slip)
{
    return frame({{"81", operationCode},
                  {"83", transactionId},
                  {"84", QByteArray::number(kopecks)},
                  {"9b", "00"},
                  {"9c", cp866(slip)}});
}

QByteArray SberTerminalStandin::refusal(const QByteArray &operationCode, const QByteArray &responseCode)
{
    return frame({{"81", operationCode}, {"9b", responseCode}});
}

QByteArray SberTerminalStandin::withoutCode(const QByteArray &operationCode)
{
    return frame({{"81", operationCode}, {"83", "T-1"}});
}

SberTerminalStandin::Reply SberTerminalStandin::send(const QByteArray &bytes, int delayMs)
{
    Step step;
    step.bytes = bytes;
    step.delayMs = delayMs;
    return {step};
}

SberTerminalStandin::Responder SberTerminalStandin::approving(int delayMs)
{
    auto counter = std::make_shared<int>(0);
    return [delayMs, counter](const Fields &request) {
        const QByteArray code = request.value("01", "PUR");
        const int kopecks = request.value("04").toInt();
        const QByteArray transaction = "SB" + QByteArray::number(++*counter).rightJustified(6, '0');
        return send(approval(code, transaction, kopecks, slip(code, kopecks)), delayMs);
    };
}

QString SberTerminalStandin::slip(const QByteArray &operationCode, int kopecks)
{
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (operationCode == "SRV")
        return QStringLiteral("СВЕРКА ИТОГОВ\n%1\nИТОГИ СОВПАЛИ").arg(when);
    return QStringLiteral("%1\n%2\nСУММА: %3.%4 руб.\nОДОБРЕНО")
        .arg(operationCode == "REF" ? QStringLiteral("ВОЗВРАТ") : QStringLiteral("ОПЛАТА"), when)
        .arg(kopecks / 100)
        .arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}
