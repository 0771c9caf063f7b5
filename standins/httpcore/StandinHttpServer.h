#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMetaType>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

class QSslCertificate;
class QSslKey;

// One request as the peer received it.
struct HttpCoreRequest
{
    QByteArray method;
    // The path without the query.
    QString path;
    QString query;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
};

// One scripted answer: status, headers, body, after a delay, or none at all
// (the request is kept open and never answered), or held until the test
// releases it, or the connection dropped without an answer.
struct HttpCoreAnswer
{
    // Gzip of the body: when the request's Accept-Encoding names gzip, always, or never.
    enum class Encoding { AsAsked, Gzip, Plain };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The body's gzip made beforehand, sent as it is when the answer goes packed.
    QByteArray packedBody;
    int delayMs = 0;
    bool none = false;
    bool held = false;
    bool drop = false;
    Encoding encoding = Encoding::AsAsked;

    static HttpCoreAnswer json(int status, const QJsonObject &body, int delayMs = 0);
    static HttpCoreAnswer text(int status, const QByteArray &body, int delayMs = 0);
    static HttpCoreAnswer never();
    // Kept until releaseHeld(), then answered by the route's responder (or
    // the fallback) as it stands then; an empty 200 without either.
    static HttpCoreAnswer hold();
    // The route's responder runs as for an answer (the request is applied),
    // then the connection closes without a byte of answer: the caller cannot
    // tell whether its request took effect. Qt's network layer sends such a
    // request once more by itself, so two drops in a row reach a Qt caller as
    // one failure (RemoteHostClosedError), with the request taken twice.
    static HttpCoreAnswer applyThenDrop();
    HttpCoreAnswer withEncoding(Encoding value) const
    {
        HttpCoreAnswer copy = *this;
        copy.encoding = value;
        return copy;
    }
};
Q_DECLARE_METATYPE(HttpCoreAnswer)

// A scripted HTTP/1.1 peer on a free port of 127.0.0.1. Each method and path
// has a list of answers given in turn, the last one repeating; a responder
// serves a route without a script, and a guard may answer any request first
// (an authorisation check). Unknown routes get 404, or the fallback's answer. Answer bodies are
// gzipped when the request asks for it. It lives on the thread that made it;
// tests wait with the event loop running.
class StandinHttpServer : public QObject
{
    Q_OBJECT
public:
    using Responder = std::function<HttpCoreAnswer(const HttpCoreRequest &)>;
    using Guard = std::function<std::optional<HttpCoreAnswer>(const HttpCoreRequest &)>;

    explicit StandinHttpServer(QObject *parent = nullptr);
    ~StandinHttpServer() override;

    // Listens on 127.0.0.1 at port (0: a free one).
    bool listen(quint16 port = 0);
    // The same over TLS with the given certificate.
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // Answers in turn for method and path, the last repeating; replaces an earlier script.
    void script(const QByteArray &method, const QString &path, const QList<HttpCoreAnswer> &answers);
    void setResponder(const QByteArray &method, const QString &path, Responder responder);
    void setGuard(Guard guard);
    // Serves every route that has neither a script nor a responder.
    void setFallback(Responder responder);
    // Drops the scripts (responders and the guard stay).
    void clearScripts();

    QList<HttpCoreRequest> requests() const { return m_requests; }
    QList<HttpCoreRequest> requests(const QByteArray &method, const QString &path) const;
    int requestCount() const { return int(m_requests.size()); }
    int requestCount(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // Answers every held request (see HttpCoreAnswer::hold) in the order received.
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    // Gzip stream of the bytes, and back (empty when the bytes are no gzip stream).
    static QByteArray gzip(const QByteArray &data);
    static QByteArray gunzip(const QByteArray &data);

Q_SIGNALS:
    void requestReceived(const HttpCoreRequest &request);

private:
    struct Held
    {
        QPointer<QTcpSocket> socket;
        HttpCoreRequest request;
    };

    bool startListening(std::unique_ptr<QTcpServer> server, quint16 port);
    void accept();
    void onReadyRead(QTcpSocket *socket);
    HttpCoreAnswer answerFor(const HttpCoreRequest &request);
    HttpCoreAnswer responderAnswer(const HttpCoreRequest &request) const;
    static void respond(QTcpSocket *socket, const HttpCoreRequest &request, const HttpCoreAnswer &answer);

    std::unique_ptr<QTcpServer> m_server;
    QList<Held> m_held;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<HttpCoreRequest> m_requests;
    QHash<QString, QList<HttpCoreAnswer>> m_scripts;
    QHash<QString, Responder> m_responders;
    Guard m_guard;
    Responder m_fallback;
};
