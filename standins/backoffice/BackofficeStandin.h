#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <memory>

class QSslCertificate;
class QSslKey;
class QTcpSocket;

// One part of a multipart/form-data body.
struct StandinPart
{
    QString name;
    QString fileName;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// One request as the stand-in received it.
struct StandinRequest
{
    QByteArray method;
    // The path without the query.
    QString path;
    QString query;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    QList<StandinPart> parts;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
};

// A stand-in for the back office's HTTP API on 127.0.0.1. It records every
// request (method, path, headers, body, multipart parts) and answers with a
// JSON object (gzipped or plain), with an error status, never (the caller's
// time-out), or holds the answers until the test releases them. It lives on
// the thread that made it; tests wait with the event loop running.
class BackofficeStandin : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Answer, Never, Hold };

    // The request paths of the terminal's API.
    static inline const QString tokenPath = QStringLiteral("/terminal/v1/oauth/token");
    static inline const QString registrationPath = QStringLiteral("/terminal/v1/registration");
    static inline const QString syncOffPath = QStringLiteral("/terminal/v1/sync-off");

    explicit BackofficeStandin(QObject *parent = nullptr);
    ~BackofficeStandin() override;

    // Listens on a free port of 127.0.0.1, or on the given one.
    bool listen(quint16 port = 0);
    // The same over TLS with the given certificate.
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key);
    quint16 port() const;
    // "127.0.0.1:<port>", the form a host override takes.
    QString hostAndPort() const;

    // Every later request gets this status and body.
    void answer(int status, const QJsonObject &body = QJsonObject(), bool gzip = false);
    void answerSuccess(const QJsonObject &body = QJsonObject(), bool gzip = true) { answer(200, body, gzip); }
    void answerError(int status, const QJsonObject &body = QJsonObject()) { answer(status, body, false); }
    // Later requests are received but never answered.
    void answerNever();
    // Later requests wait until releaseHeld() answers them as configured then.
    void holdAnswers();
    void releaseHeld();

    // Requests to one path get their own answer, whatever answer() says for
    // the others; the path is the whole one ("/terminal/v1/oauth/token").
    void answerPath(const QString &path, int status, const QJsonObject &body = QJsonObject(), bool gzip = false);
    // Requests to the path are received but never answered.
    void answerPathNever(const QString &path);
    // A token pair that lives expiresIn seconds.
    void answerToken(const QString &accessToken = QStringLiteral("standin-access"), int expiresIn = 3600,
                     const QJsonObject &more = QJsonObject());
    // The registration request is taken.
    void answerRegistration();
    // A refusal with the back office's error code ({"code", "message"}) and an HTTP error status.
    void answerCode(const QString &path, int code, int status = 400);
    void clearPathAnswers() { m_pathAnswers.clear(); }

    QList<StandinRequest> requests() const { return m_requests; }
    QList<StandinRequest> requestsTo(const QString &path) const;
    int requestCount() const { return int(m_requests.size()); }
    void clearRequests() { m_requests.clear(); }

    // Gzip of the bytes (the back office packs its answers).
    static QByteArray gzip(const QByteArray &data);
    // The parts of a multipart body with the given boundary.
    static QList<StandinPart> parseMultipart(const QByteArray &body, const QByteArray &boundary);

Q_SIGNALS:
    void requestReceived(const StandinRequest &request);

private:
    void onReadyRead(QTcpSocket *socket);
    bool parse(QByteArray &buffer, StandinRequest *request);
    struct Reply
    {
        Mode mode = Mode::Answer;
        int status = 200;
        QJsonObject body;
        bool gzip = true;
    };

    void respond(QTcpSocket *socket);
    static void respond(QTcpSocket *socket, const Reply &reply);

    void accept();

    std::unique_ptr<QTcpServer> m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<StandinRequest> m_requests;
    QList<QTcpSocket *> m_held;
    Mode m_mode = Mode::Answer;
    int m_status = 200;
    QJsonObject m_body;
    bool m_gzip = true;
    QHash<QString, Reply> m_pathAnswers;
};
