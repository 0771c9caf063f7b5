#include "YandexStandin.h"

#include <QHostAddress>
#include <QTcpSocket>

YandexStandin::YandexStandin(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &YandexStandin::accept);
}

YandexStandin::~YandexStandin()
{
    m_server.close();
}

bool YandexStandin::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 YandexStandin::port() const
{
    return m_server.serverPort();
}

QString YandexStandin::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void YandexStandin::script(const QString &path, const QList<YandexAnswer> &answers)
{
    m_scripts.insert(path, answers);
}

QList<YandexRequest> YandexStandin::requests(const QString &path) const
{
    QList<YandexRequest> picked;
    for (const YandexRequest &request : m_requests) {
        if (request.path == path)
            picked << request;
    }
    return picked;
}

void YandexStandin::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void YandexStandin::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        YandexRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype mark = target.indexOf('?');
        request.path = QString::fromUtf8(mark < 0 ? target : target.left(mark));
        request.query = mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);

        m_requests << request;
        emit requestReceived(request);
        const YandexAnswer answer = answerFor(request);
        if (answer.status == 0)
            continue;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
        reply += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
        reply += answer.body;
        socket->write(reply);
    }
}

YandexAnswer YandexStandin::answerFor(const YandexRequest &request)
{
    auto script = m_scripts.find(request.path);
    if (script != m_scripts.end() && !script->isEmpty())
        return script->size() > 1 ? script->takeFirst() : script->first();
    if (m_handler)
        return m_handler(request);
    return {404, {}};
}
