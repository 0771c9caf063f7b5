#include "BackofficeStandin.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

#include <zlib.h>

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The value of a header parameter (boundary, name, filename), unquoted.
QByteArray parameter(const QByteArray &header, const QByteArray &name)
{
    const QList<QByteArray> fields = header.split(';');
    for (const QByteArray &field : fields) {
        const QByteArray trimmed = field.trimmed();
        const qsizetype eq = trimmed.indexOf('=');
        if (eq < 0 || trimmed.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray value = trimmed.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).replace("\\\"", "\"").replace("\\\\", "\\");
        return value;
    }
    return QByteArray();
}

QMap<QByteArray, QByteArray> parseHeaders(const QList<QByteArray> &lines)
{
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return headers;
}

} // namespace

BackofficeStandin::BackofficeStandin(QObject *parent)
    : QObject(parent)
{
}

BackofficeStandin::~BackofficeStandin()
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

void BackofficeStandin::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_held.removeAll(socket);
            socket->deleteLater();
        });
    }
}

bool BackofficeStandin::listen(quint16 port)
{
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &BackofficeStandin::accept);
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool BackofficeStandin::listenTls(const QSslCertificate &certificate, const QSslKey &key)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(tls);
    m_server = std::move(server);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &BackofficeStandin::accept);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 BackofficeStandin::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString BackofficeStandin::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void BackofficeStandin::answer(int status, const QJsonObject &body, bool gzip)
{
    m_mode = Mode::Answer;
    m_status = status;
    m_body = body;
    m_gzip = gzip;
}

void BackofficeStandin::answerNever()
{
    m_mode = Mode::Never;
}

void BackofficeStandin::holdAnswers()
{
    m_mode = Mode::Hold;
}

void BackofficeStandin::releaseHeld()
{
    if (m_mode == Mode::Hold)
        m_mode = Mode::Answer;
    const QList<QTcpSocket *> held = m_held;
    m_held.clear();
    for (QTcpSocket *socket : held)
        respond(socket);
}

void BackofficeStandin::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    StandinRequest request;
    while (parse(buffer, &request)) {
        m_requests << request;
        Q_EMIT requestReceived(request);
        const auto own = m_pathAnswers.constFind(request.path);
        if (own != m_pathAnswers.cend()) {
            if (own->mode == Mode::Answer)
                respond(socket, *own);
            request = StandinRequest();
            continue;
        }
        switch (m_mode) {
        case Mode::Answer: respond(socket); break;
        case Mode::Hold: m_held << socket; break;
        case Mode::Never: break;
        }
        request = StandinRequest();
    }
}

bool BackofficeStandin::parse(QByteArray &buffer, StandinRequest *request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    const QMap<QByteArray, QByteArray> headers = parseHeaders(lines);
    qsizetype position = headerEnd + 4;

    QByteArray body;
    if (headers.value("transfer-encoding").toLower() == "chunked") {
        forever {
            const qsizetype lineEnd = buffer.indexOf("\r\n", position);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const qsizetype size = buffer.mid(position, lineEnd - position).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok)
                return false;
            if (buffer.size() < lineEnd + 2 + size + 2)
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
    const QByteArray contentType = headers.value("content-type");
    if (contentType.toLower().startsWith("multipart/"))
        request->parts = parseMultipart(body, parameter(contentType, "boundary"));
    return true;
}

void BackofficeStandin::answerPath(const QString &path, int status, const QJsonObject &body, bool gzip)
{
    m_pathAnswers.insert(path, Reply{Mode::Answer, status, body, gzip});
}

void BackofficeStandin::answerPathNever(const QString &path)
{
    m_pathAnswers.insert(path, Reply{Mode::Never, 0, QJsonObject(), false});
}

void BackofficeStandin::answerToken(const QString &accessToken, int expiresIn, const QJsonObject &more)
{
    QJsonObject body = more;
    body.insert(QStringLiteral("access_token"), accessToken);
    body.insert(QStringLiteral("refresh_token"), accessToken + QStringLiteral("-refresh"));
    body.insert(QStringLiteral("expires_in"), expiresIn);
    answerPath(tokenPath, 200, body);
}

void BackofficeStandin::answerRegistration()
{
    answerPath(registrationPath, 200, QJsonObject{{QStringLiteral("status"), QStringLiteral("pending")}});
}

void BackofficeStandin::answerCode(const QString &path, int code, int status)
{
    answerPath(path, status,
               QJsonObject{{QStringLiteral("code"), code},
                           {QStringLiteral("message"), QStringLiteral("refused with code %1").arg(code)}});
}

QList<StandinRequest> BackofficeStandin::requestsTo(const QString &path) const
{
    QList<StandinRequest> matching;
    for (const StandinRequest &request : m_requests) {
        if (request.path == path)
            matching << request;
    }
    return matching;
}

void BackofficeStandin::respond(QTcpSocket *socket)
{
    respond(socket, Reply{Mode::Answer, m_status, m_body, m_gzip});
}

void BackofficeStandin::respond(QTcpSocket *socket, const Reply &reply)
{
    QByteArray payload = QJsonDocument(reply.body).toJson(QJsonDocument::Compact);
    if (reply.gzip)
        payload = gzip(payload);
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    response += "Content-Type: application/json\r\n";
    if (reply.gzip)
        response += "Content-Encoding: gzip\r\n";
    response += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += payload;
    socket->write(response);
    socket->disconnectFromHost();
}

QByteArray BackofficeStandin::gzip(const QByteArray &data)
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

QList<StandinPart> BackofficeStandin::parseMultipart(const QByteArray &body, const QByteArray &boundary)
{
    QList<StandinPart> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            break;
        position += 2; // the line end after the delimiter
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(position, next - position);
        const qsizetype headerEnd = chunk.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            StandinPart part;
            part.headers = parseHeaders(chunk.left(headerEnd).split('\n'));
            part.body = chunk.mid(headerEnd + 4);
            const QByteArray disposition = part.headers.value("content-disposition");
            part.name = QString::fromUtf8(parameter(disposition, "name"));
            part.fileName = QString::fromUtf8(parameter(disposition, "filename"));
            parts << part;
        }
        position = next + 2;
    }
    return parts;
}
