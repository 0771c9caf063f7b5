#include "StandinHttpServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

#include <utility>

namespace {

QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

bool asksForGzip(const HttpCoreRequest &request)
{
    const QList<QByteArray> codings = request.header("Accept-Encoding").split(',');
    for (const QByteArray &coding : codings) {
        const QList<QByteArray> parts = coding.split(';');
        if (parts.first().trimmed().toLower() != "gzip")
            continue;
        // "gzip;q=0" refuses it
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts.at(i).trimmed().toLower();
            if (parameter.startsWith("q=") && parameter.mid(2).toDouble() <= 0)
                return false;
        }
        return true;
    }
    return false;
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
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

HttpCoreAnswer HttpCoreAnswer::hold()
{
    HttpCoreAnswer answer;
    answer.held = true;
    return answer;
}

HttpCoreAnswer HttpCoreAnswer::applyThenDrop()
{
    HttpCoreAnswer answer;
    answer.drop = true;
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
    return startListening(std::make_unique<QTcpServer>(), port);
}

bool StandinHttpServer::listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(tls);
    return startListening(std::move(server), port);
}

bool StandinHttpServer::startListening(std::unique_ptr<QTcpServer> server, quint16 port)
{
    m_server = std::move(server);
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

void StandinHttpServer::setFallback(Responder responder)
{
    m_fallback = std::move(responder);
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
        } else if (answer.held) {
            m_held << Held{QPointer<QTcpSocket>(socket), request};
        } else if (answer.drop) {
            socket->abort();
            return;
        } else if (answer.delayMs > 0) {
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(answer.delayMs, this, [guarded, request, answer] {
                if (guarded)
                    respond(guarded, request, answer);
            });
        } else {
            respond(socket, request, answer);
        }
        request = HttpCoreRequest();
    }
}

void StandinHttpServer::releaseHeld()
{
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &one : held) {
        if (!one.socket)
            continue;
        const HttpCoreAnswer answer = responderAnswer(one.request);
        if (answer.drop)
            one.socket->abort();
        else if (!answer.none && !answer.held)
            respond(one.socket, one.request, answer);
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
    if (script != m_scripts.end() && !script->isEmpty()) {
        const HttpCoreAnswer scripted = script->size() > 1 ? script->takeFirst() : script->first();
        // The request takes effect before the connection goes.
        if (scripted.drop)
            responderAnswer(request);
        return scripted;
    }
    auto responder = m_responders.constFind(key);
    if (responder != m_responders.constEnd())
        return (*responder)(request);
    if (m_fallback)
        return m_fallback(request);
    return HttpCoreAnswer::json(404, {{"error", "no such route"}});
}

HttpCoreAnswer StandinHttpServer::responderAnswer(const HttpCoreRequest &request) const
{
    auto responder = m_responders.constFind(routeKey(request.method, request.path));
    if (responder != m_responders.constEnd())
        return (*responder)(request);
    if (m_fallback)
        return m_fallback(request);
    return HttpCoreAnswer::json(200, QJsonObject());
}

void StandinHttpServer::respond(QTcpSocket *socket, const HttpCoreRequest &request, const HttpCoreAnswer &answer)
{
    bool hasEncoding = false;
    for (const auto &header : answer.headers)
        hasEncoding = hasEncoding || header.first.toLower() == "content-encoding";
    const bool packed = !hasEncoding && !answer.body.isEmpty()
                        && (answer.encoding == HttpCoreAnswer::Encoding::Gzip
                            || (answer.encoding == HttpCoreAnswer::Encoding::AsAsked && asksForGzip(request)));
    const QByteArray body = packed ? (answer.packedBody.isEmpty() ? gzip(answer.body) : answer.packedBody) : answer.body;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
    for (const auto &header : answer.headers)
        response += header.first + ": " + header.second + "\r\n";
    if (packed)
        response += "Content-Encoding: gzip\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += body;
    socket->write(response);
    socket->disconnectFromHost();
}

QByteArray StandinHttpServer::gzip(const QByteArray &data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size())) + 32), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

QByteArray StandinHttpServer::gunzip(const QByteArray &data)
{
    z_stream stream{};
    if (data.isEmpty() || inflateInit2(&stream, 15 + 16) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}
