#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMetaType>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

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
// (the request is kept open and never answered).
struct HttpCoreAnswer
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;
    bool none = false;

    static HttpCoreAnswer json(int status, const QJsonObject &body, int delayMs = 0);
    static HttpCoreAnswer text(int status, const QByteArray &body, int delayMs = 0);
    static HttpCoreAnswer never();
};
Q_DECLARE_METATYPE(HttpCoreAnswer)

// A scripted HTTP/1.1 peer on a free port of 127.0.0.1. Each method and path
// has a list of answers given in turn, the last one repeating; a responder
// serves a route without a script, and a guard may answer any request first
// (an authorisation check). Unknown routes get 404. It lives on the thread
// that made it; tests wait with the event loop running.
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
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // Answers in turn for method and path, the last repeating; replaces an earlier script.
    void script(const QByteArray &method, const QString &path, const QList<HttpCoreAnswer> &answers);
    void setResponder(const QByteArray &method, const QString &path, Responder responder);
    void setGuard(Guard guard);
    // Drops the scripts (responders and the guard stay).
    void clearScripts();

    QList<HttpCoreRequest> requests() const { return m_requests; }
    QList<HttpCoreRequest> requests(const QByteArray &method, const QString &path) const;
    int requestCount() const { return int(m_requests.size()); }
    int requestCount(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived(const HttpCoreRequest &request);

private:
    void accept();
    void onReadyRead(QTcpSocket *socket);
    HttpCoreAnswer answerFor(const HttpCoreRequest &request);
    void respond(QTcpSocket *socket, const HttpCoreAnswer &answer);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<HttpCoreRequest> m_requests;
    QHash<QString, QList<HttpCoreAnswer>> m_scripts;
    QHash<QString, Responder> m_responders;
    Guard m_guard;
};
