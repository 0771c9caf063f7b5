#include "StandinHttpServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// One complete request off the front of buffer, or false while it is partial.
bool parse(QByteArray &buffer, HttpCoreRequest *request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    qsizetype position = headerEnd + 4;
    QByteArray body;
    if (headers.value("transfer-encoding").toLower() == "chunked") {
        forever {
            const qsizetype lineEnd = buffer.indexOf("\r\n", position);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const qsizetype size = buffer.mid(position, lineEnd - position).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || buffer.size() < lineEnd + 2 + size + 2)
                return false;
            body += buffer.mid(lineEnd + 2, size);
            position = lineEnd + 2 + size + 2;
            if (size == 0)
                break;
        }
    } else {
        const qsizetype length = headers.value("content-length").toLongLong();
        if (buffer.size() < position + length)
            return false;
        body = buffer.mid(position, length);
        position += length;
    }
    buffer.remove(0, position);
    request->method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype question = target.indexOf('?');
    request->path = QString::fromUtf8(question < 0 ? target : target.left(question));
    request->query = question < 0 ? QString() : QString::fromUtf8(target.mid(question + 1));
    request->headers = headers;
    request->body = body;
    return true;
}

} // namespace

HttpCoreAnswer HttpCoreAnswer::json(int status, const QJsonObject &body, int delayMs)
{
    HttpCoreAnswer answer;
    answer.status = status;
    answer.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
    answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    answer.delayMs = delayMs;
    return answer;
}

HttpCoreAnswer HttpCoreAnswer::text(int status, const QByteArray &body, int delayMs)
{
    HttpCoreAnswer answer;
    answer.status = status;
    answer.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/plain"));
    answer.body = body;
    answer.delayMs = delayMs;
    return answer;
}

HttpCoreAnswer HttpCoreAnswer::never()
{
    HttpCoreAnswer answer;
    answer.none = true;
    return answer;
}

StandinHttpServer::StandinHttpServer(QObject *parent)
    : QObject(parent)
{
}

StandinHttpServer::~StandinHttpServer()
{
    // The sockets are the server's children and announce their disconnection
    // while it is destroyed; by then the bookkeeping must not be reached.
    const QList<QTcpSocket *> sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets)
        disconnect(socket, nullptr, this, nullptr);
    if (m_server)
        m_server->close();
    m_server.reset();
}

bool StandinHttpServer::listen(quint16 port)
{
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &StandinHttpServer::accept);
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 StandinHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString StandinHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void StandinHttpServer::script(const QByteArray &method, const QString &path, const QList<HttpCoreAnswer> &answers)
{
    m_scripts.insert(routeKey(method, path), answers);
}

void StandinHttpServer::setResponder(const QByteArray &method, const QString &path, Responder responder)
{
    m_responders.insert(routeKey(method, path), std::move(responder));
}

void StandinHttpServer::setGuard(Guard guard)
{
    m_guard = std::move(guard);
}

void StandinHttpServer::clearScripts()
{
    m_scripts.clear();
}

QList<HttpCoreRequest> StandinHttpServer::requests(const QByteArray &method, const QString &path) const
{
    QList<HttpCoreRequest> matching;
    for (const HttpCoreRequest &request : m_requests) {
        if (request.method == method.toUpper() && request.path == path)
            matching << request;
    }
    return matching;
}

int StandinHttpServer::requestCount(const QByteArray &method, const QString &path) const
{
    return int(requests(method, path).size());
}

void StandinHttpServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void StandinHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    HttpCoreRequest request;
    while (parse(buffer, &request)) {
        m_requests << request;
        Q_EMIT requestReceived(request);
        const HttpCoreAnswer answer = answerFor(request);
        if (answer.none) {
            // kept open: the client's own time-out ends it
        } else if (answer.delayMs > 0) {
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(answer.delayMs, this, [this, guarded, answer] {
                if (guarded)
                    respond(guarded, answer);
            });
        } else {
            respond(socket, answer);
        }
        request = HttpCoreRequest();
    }
}

HttpCoreAnswer StandinHttpServer::answerFor(const HttpCoreRequest &request)
{
    if (m_guard) {
        if (const std::optional<HttpCoreAnswer> refused = m_guard(request))
            return *refused;
    }
    const QString key = routeKey(request.method, request.path);
    auto script = m_scripts.find(key);
    if (script != m_scripts.end() && !script->isEmpty())
        return script->size() > 1 ? script->takeFirst() : script->first();
    auto responder = m_responders.constFind(key);
    if (responder != m_responders.constEnd())
        return (*responder)(request);
    return HttpCoreAnswer::json(404, {{"error", "no such route"}});
}

void StandinHttpServer::respond(QTcpSocket *socket, const HttpCoreAnswer &answer)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
    for (const auto &header : answer.headers)
        response += header.first + ": " + header.second + "\r\n";
    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += answer.body;
    socket->write(response);
    socket->disconnectFromHost();
}
