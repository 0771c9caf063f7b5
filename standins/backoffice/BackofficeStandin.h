#pragma once

#include "BackofficeStore.h"
#include "DemoPoint.h"
#include "RelayedMessageCheck.h"
#include "StandinHttpServer.h"
#include "TerminalRows.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSslCertificate;
class QSslKey;

// One part of a multipart/form-data body.
struct StandinPart
{
    QString name;
    QString fileName;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// One request as the back office received it, with the parts of a multipart body.
struct StandinRequest : HttpCoreRequest
{
    QList<StandinPart> parts;
};

// An upload the back office took: its type (the last path segment), the file's
// name and its bytes.
struct StandinUpload
{
    QString type;
    QString fileName;
    QByteArray content;
};

// A row of an exchange request that the back office did not write: its table,
// its key ("uuid:…") and why.
struct StandinRefusal
{
    QString table;
    QString key;
    QString reason;
};

// The demo back office on 127.0.0.1: the terminal API's routes (registration,
// tokens and their refresh, the database exchange, logs, sync-off, uploads,
// ping), a bearer token required where the terminal sends one, answers gzipped
// when asked, and a store of the point's synchronised tables that the exchange
// writes into and answers from. Every request is recorded.
//
// Tests steer it in two ways. Per path, the next requests may be scripted: an
// error status, silence, a held answer, or "apply, then drop the connection".
// And the recorder's fixed answers: answer() gives every later request one
// status and body whatever its route, answerPath() one path its own; these
// replace the routes until clearAnswers(). It lives on the thread that made
// it; tests wait with the event loop running.
class BackofficeStandin : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Routes, Answer, Never, Hold };

    // The request paths of the terminal's API.
    static inline const QString apiBase = QStringLiteral("/terminal/v1");
    static inline const QString tokenPath = QStringLiteral("/terminal/v1/oauth/token");
    static inline const QString registrationPath = QStringLiteral("/terminal/v1/registration");
    static inline const QString syncDbPath = QStringLiteral("/terminal/v1/sync-db");
    static inline const QString logsPath = QStringLiteral("/terminal/v1/logs");
    static inline const QString syncOffPath = QStringLiteral("/terminal/v1/sync-off");
    static inline const QString uploadsPath = QStringLiteral("/terminal/v1/uploads/");
    static inline const QString pingPath = QStringLiteral("/terminal/v1/ping");
    // The owner's call that retires the key bound to a terminal: {"terminal": uuid}, under the owner's bearer.
    static inline const QString retireKeyPath = QStringLiteral("/owner/v1/terminal-keys/retire");

    // A scripted outcome repeated for every later request.
    static constexpr int always = -1;

    using Clock = std::function<qint64()>;

    explicit BackofficeStandin(QObject *parent = nullptr);
    ~BackofficeStandin() override;

    // Listens on a free port of 127.0.0.1, or on the given one.
    bool listen(quint16 port = 0);
    // The same over TLS with the given certificate.
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key);
    quint16 port() const;
    // "127.0.0.1:<port>", the form a host override takes.
    QString hostAndPort() const;

    // The seeded demo point (DemoPoint), changed now by the back office's clock.
    void seedDemoPoint(int kassatkaPort = DemoPoint::kassatkaPort, int brokerPort = DemoPoint::mqttPort,
                       const QString &paymentSchema = QStringLiteral("standard"), int relayPort = DemoPoint::relayPort,
                       int displayPort = DemoPoint::displayPort);
    // The terminals the owner registered, as a back office activates a terminal: a device's
    // fingerprint (the secret its token and registration requests carry in a member of its own,
    // TerminalFingerprint::requestMember, never carried by a message) to the terminal uuid it is.
    // Only a registered fingerprint gets a token, and only for the "uuid" it was registered as (a
    // support instance acts as another); an unknown one asking to register is told its request is
    // pending. A fingerprint its terminal's retirement dropped is never registered again.
    void registerTerminal(const QString &fingerprint, const QString &terminalUuid);
    // Registrations kept in a file, one "FINGERPRINT TERMINAL_UUID" a line (what `zt4App
    // --enrollment FILE` writes): read again whenever an unknown fingerprint asks, so a terminal
    // registered while the back office runs is known at its next request.
    void setRegistrationFile(const QString &path) { m_registrationFile = path; }
    // The bearer of the owner's calls (retireKeyPath); without one they are refused.
    void setOwnerToken(const QString &token) { m_ownerToken = token; }
    // The first key bound to a terminal is pinned: another is refused until the owner retires it.
    // The retirement takes everything the terminal was given, as a stolen device's is taken: the
    // bound key goes out empty, every fingerprint registered for the terminal is dropped for good,
    // its access and refresh tokens stop, and its broker login gets a new password (told through
    // the hook of setMqttLoginsChanged). From then on only a key carried under a token granted to a
    // fingerprint registered after the retirement is bound. False when the back office knows
    // nothing of the terminal.
    bool retireKey(const QString &terminalUuid);
    // The value of the config row "terminal" the terminal of this uuid gets instead of the stored
    // one, as a back office answers each terminal with its own record.
    void setTerminalRecord(const QString &terminalUuid, const QJsonObject &record);
    // Broker logins of their own for the point's registered devices: each, at its first exchange,
    // takes the next one not taken, and its "mqtt-config" names it instead of the point's shared
    // login. A support instance is a device registered on its own: it gets a login of its own,
    // never the login of the terminal supported. A device past the last one gets the shared login.
    struct MqttLogin
    {
        QString login;
        QString password;
    };
    void setMqttLogins(const QList<MqttLogin> &logins) { m_mqttLogins = logins; }
    // The point's shared login in "mqtt-config", for every terminal without one of its own.
    void setMqttSharedLogin(const MqttLogin &login) { m_mqttShared = login; }
    // The login the terminal of this uuid was given; empty before its first exchange.
    QString mqttLoginOf(const QString &terminalUuid) const;
    // The logins as they are now (a retirement replaces a password), and the hook called after a
    // password was replaced, by which the point's broker takes them.
    QList<MqttLogin> mqttLogins() const { return m_mqttLogins; }
    std::optional<MqttLogin> mqttSharedLogin() const { return m_mqttShared; }
    void setMqttLoginsChanged(std::function<void()> changed) { m_mqttLoginsChanged = std::move(changed); }
    BackofficeStore &store() { return m_store; }
    const BackofficeStore &store() const { return m_store; }

    // A first exchange's answer (every stored row of the tables), built and
    // gzipped now, as another machine has its answer ready before the
    // terminal asks: the next authorised exchange request for exactly these
    // tables, carrying no rows, asking from before every stored change and
    // taking gzip gets these bytes, while the store is as it is now. Any other
    // request goes to the route. The answer's time is the back office's now.
    void prepareFirstAnswer(const QStringList &tables);
    // The prepared answer is still waiting for its request.
    bool firstAnswerPending() const { return m_firstAnswer.has_value(); }

    // The back office's clock, seconds since the epoch: token expiry and the
    // change times of stored rows. The system clock by default.
    void setClock(Clock clock);
    qint64 now() const;

    // Lifetime of the tokens given from now on ("expires_in"), 3600 s by default. A refresh token
    // grants once: the pair it gives replaces it.
    void setExpiresIn(int seconds) { m_expiresIn = seconds; }
    // The access token given last; empty before the first.
    QString lastAccessToken() const { return m_lastAccess; }
    // Every token given so far stops being accepted, refresh tokens included.
    void revokeTokens();

    // Scripted outcomes for the next requests to one path (the whole path,
    // "/terminal/v1/sync-db"), taken in the order scripted before the route
    // answers; `times` requests each, or `always`.
    void failNext(const QString &path, int status, int times = 1, const QJsonObject &body = QJsonObject());
    void silenceNext(const QString &path, int times = 1);
    // The request waits until releaseHeld(); the route answers it then.
    void holdNext(const QString &path, int times = 1);
    // The route takes the request (a sync-db body is written), then the
    // connection closes without an answer. Qt's network layer resends such a
    // request once by itself: times = 2 makes the terminal's call fail.
    void applyThenDropNext(const QString &path, int times = 1);
    void clearScripts() { m_scripts.clear(); }

    // The recorder's fixed answers. Every later request gets this status and
    // body, whatever its route.
    void answer(int status, const QJsonObject &body = QJsonObject(), bool gzip = false);
    void answerSuccess(const QJsonObject &body = QJsonObject(), bool gzip = true) { answer(200, body, gzip); }
    void answerError(int status, const QJsonObject &body = QJsonObject()) { answer(status, body, false); }
    // Later requests are received but never answered.
    void answerNever();
    // Later requests wait until releaseHeld() answers them as configured then.
    void holdAnswers();
    // Answers every held request, scripted or fixed, as configured now.
    void releaseHeld();
    int heldCount() const { return m_server.heldCount(); }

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
    // Back to the routes: fixed answers and scripts dropped.
    void clearAnswers();

    QList<StandinRequest> requests() const;
    QList<StandinRequest> requestsTo(const QString &path) const;
    int requestCount() const { return m_server.requestCount(); }
    void clearRequests() { m_server.clearRequests(); }

    // What the routes took: log rows in arrival order, uploads, sync-off calls.
    QJsonArray logRows() const { return m_logRows; }
    QList<StandinUpload> uploads() const { return m_uploads; }
    int syncOffCount() const { return m_syncOffs; }
    // The rows the exchange kept out (changes of receipts held as paid, a second key for a terminal,
    // the back office's own rows a terminal sent),
    // in arrival order.
    QList<StandinRefusal> refusals() const { return m_refusals; }

    // Gzip of the bytes (the back office packs its answers).
    static QByteArray gzip(const QByteArray &data);
    // The parts of a multipart body with the given boundary.
    static QList<StandinPart> parseMultipart(const QByteArray &body, const QByteArray &boundary);

Q_SIGNALS:
    void requestReceived(const StandinRequest &request);
    // A row of the back office's own that a terminal's exchange sent was kept out.
    void rowRefused(const StandinRefusal &refusal);

private:
    struct Fixed
    {
        Mode mode = Mode::Answer;
        int status = 200;
        QJsonObject body;
        bool gzip = false;
    };
    enum class Outcome { Status, Silence, Hold, ApplyThenDrop };
    struct Scripted
    {
        Outcome outcome = Outcome::Status;
        int status = 0;
        QJsonObject body;
        int remaining = 1;
    };

    void script(const QString &path, Scripted scripted);
    HttpCoreAnswer dispatch(const HttpCoreRequest &request);
    static HttpCoreAnswer fixedAnswer(const Fixed &fixed);
    HttpCoreAnswer route(const HttpCoreRequest &request);
    bool authorised(const HttpCoreRequest &request) const;
    // The uuid of the terminal the request's access token was given to, empty if none.
    QString terminalOf(const HttpCoreRequest &request) const;
    // A fingerprint's registration as the owner made it: the terminal and its place in the order
    // of registrations and retirements.
    struct Registration
    {
        QString terminal;
        quint64 serial = 0;
    };
    QJsonObject issueTokens(const Registration &registration);
    // The fingerprint's registration; an empty terminal when none.
    Registration registeredTerminal(const QString &fingerprint);
    // Takes the registration file's lines not known yet.
    void readRegistrationFile();
    // The terminal's tokens stop, refresh tokens included.
    void revokeTokensOf(const QString &terminalUuid);
    HttpCoreAnswer retireKeyCall(const HttpCoreRequest &request);
    HttpCoreAnswer registration(const HttpCoreRequest &request);
    HttpCoreAnswer token(const HttpCoreRequest &request);
    HttpCoreAnswer syncDb(const HttpCoreRequest &request);
    // The peers' messages the request passes on, taken out of it: those whose seals are their senders'.
    QList<RelayedMessageCheck::Message> takeRelayed(QJsonObject *body);
    // Writes the request's rows table by table, keeping out what would change a paid receipt.
    void write(const QJsonObject &body, qint64 time, const QString &terminal);
    // The exchange's answer: the back office's time and the tables' rows changed after `after`.
    // The stored row of config "terminal" goes to each terminal as its own record.
    // Whether the terminal's record, its own or the stored one, makes it the point's master.
    bool isMaster(const QString &terminalUuid) const;
    // The terminal user of the terminal's record, its own or the stored one; 0 when none.
    int terminalUserOf(const QString &terminalUuid) const;
    // The "point" row's value naming the point's main terminal.
    QString pointNamingMain(const QString &point) const;
    QJsonObject syncAnswer(const QStringList &tables, qint64 after, qint64 time,
                           const QString &terminalUuid = QString()) const;
    // The stored "mqtt-config" value with the broker login this terminal is to use.
    QString mqttConfigFor(const QString &stored, const QString &terminalUuid) const;
    HttpCoreAnswer logs(const HttpCoreRequest &request);
    HttpCoreAnswer upload(const HttpCoreRequest &request);
    static StandinRequest withParts(const HttpCoreRequest &request);

    StandinHttpServer m_server;
    BackofficeStore m_store;
    Clock m_clock;

    Fixed m_fixed{Mode::Routes, 200, QJsonObject(), false};
    Mode m_beforeHold = Mode::Routes;
    QHash<QString, Fixed> m_pathAnswers;
    QHash<QString, QList<Scripted>> m_scripts;
    // Set while held requests are answered: they were scripted once already.
    bool m_releasing = false;

    int m_expiresIn = 3600;
    int m_issued = 0;
    QString m_lastAccess;
    QHash<QString, qint64> m_accessExpiry;
    QSet<QString> m_refreshTokens;
    // Access and refresh tokens to the registration they were granted to.
    QHash<QString, Registration> m_grantOfToken;
    QHash<QString, QJsonObject> m_terminalRecords;
    // The demo point gives each terminal that comes after its main one a record of its own.
    bool m_recordsEachTerminal = false;
    // The first terminal to exchange whose record makes it the master: the "point" row names it.
    QString m_mainTerminal;
    // Fingerprint to its registration; fingerprints that asked to be registered; fingerprints
    // dropped by their terminal's retirement; each retired terminal's last retirement (serial).
    QHash<QString, Registration> m_registered;
    QSet<QString> m_droppedFingerprints;
    QHash<QString, quint64> m_retiredAt;
    quint64 m_serial = 0;
    QSet<QString> m_pendingRegistrations;
    QString m_registrationFile;
    QString m_ownerToken;
    QList<MqttLogin> m_mqttLogins;
    std::optional<MqttLogin> m_mqttShared;
    // Each terminal's index in m_mqttLogins, in the order first seen.
    QHash<QString, qsizetype> m_mqttLoginOf;
    std::function<void()> m_mqttLoginsChanged;

    struct FirstAnswer
    {
        QStringList tables;
        qint64 earliest = 0;
        quint64 generation = 0;
        QByteArray json;
        QByteArray packed;
    };
    std::optional<FirstAnswer> m_firstAnswer;

    QJsonArray m_logRows;
    QList<StandinUpload> m_uploads;
    int m_syncOffs = 0;
    QList<StandinRefusal> m_refusals;
    RelayedMessageCheck m_relayed;
    // Which of a terminal's rows are its to write.
    TerminalRows m_terminalRows;
};
