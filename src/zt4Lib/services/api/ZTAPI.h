#pragma once

#include "core/Futures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class AppEnv;

// The terminal's client of the back office's HTTP API. Every call is a POST to
// "<scheme>://<back-office host>/terminal/v1<path>"; the host is the override
// given by the environment ("--host", a whole host) or "<account>.<base domain>".
// Requests go through AsyncHttpReply on the global thread pool and may be made
// from any thread; their answers, token steps and repeated calls run on the
// pool thread that delivered the reply. It keeps the token pair and refreshes
// it itself before a call that needs it, once per call.
class ZTAPI : public QObject
{
    Q_OBJECT
public:
    // The back office's base domain: a setting, so it can be moved without a rebuild.
    static inline const QString baseDomainKey = QStringLiteral("backoffice/base_domain");
    static inline const QString defaultBaseDomainValue = QStringLiteral("zentor.ru");
    static inline const QString apiBase = QStringLiteral("/terminal/v1");
    static constexpr int defaultTimeoutMs = 30000;
    static constexpr int tokenTimeoutMs = 10000;

    // The requests, each with its own headers, body form and time-out.
    enum class Request { Registration, Token, Refresh, SyncDb, Logs, SyncOff, Upload, Ping };
    Q_ENUM(Request)

    // Seconds since the epoch, as the token rules read the time.
    using Clock = std::function<qint64()>;

    // The state one client shares with its requests in flight.
    struct Shared;

    explicit ZTAPI(QObject *parent = nullptr);
    ~ZTAPI() override;

    static QString baseDomain();
    // One host-name label (letters, digits, hyphens; 1 to 63): the account
    // becomes the first label of the back office's host name, nothing more.
    static bool isAccountLabel(const QString &account);

    void useHttps(bool on);
    // Accepting TLS certificate errors is opt-in ("--ignore-ssl-error"); every
    // request that ignores one says so in the log.
    void useIgnoreSslError(bool on);
    // A whole host (with an optional port) that replaces "<account>.<base domain>";
    // empty returns to the account's address.
    void setHost(const QString &host);
    void setDomain(const QString &domain);
    // The device's secret by which the back office knows it (TerminalFingerprint), sent in a
    // member of its own beside the terminal's uuid with the uuid grant and the registration.
    void setFingerprint(const QString &fingerprint);
    // Without one set, the secret is the data folder's, read when first sent (a first start makes
    // it after the window is up).
    void useDataFolderFingerprint();
    // The terminal's uuid of those requests ("uuid"); requestToken and requestRegistration set it.
    void setTerminalUuid(const QString &uuid);
    // A bearer given by hand is used as it is, without expiry.
    void setAccessToken(const QString &token);
    void setVersion(const QString &name, const QString &code);
    void setWindowSize(double width, double height, double dpi, int orientation);
    // Marks every later request with "X-Support-Mode"; there is no way back.
    void useSupportMode();
    // The longest any request waits (the shorter of this and its own time-out).
    void setRequestTimeout(int ms);
    // Where the token rules read the time; null returns to the system clock.
    void setClock(Clock clock);

    // Follows the environment's account, host, scheme, TLS switch, version and
    // support mode from now on, starting with their current values; the
    // fingerprint is the data folder's (TerminalFingerprint).
    void bindEnvironment(AppEnv *env);

    QUrl buildUrl(const QString &path) const;
    // False while neither an account nor a host override is known.
    bool hasAddress() const;

    bool isSupportMode() const;
    bool ignoresSslErrors() const;
    // Width, height, DPI and orientation as last reported by the main window.
    QList<double> windowSize() const;
    QString accessToken() const;
    QString refreshToken() const;
    // The last second the access token is used; none before the first token answer.
    std::optional<qint64> expiresAt() const;

Q_SIGNALS:
    // Once for every failed database exchange, log upload, sync-off or file
    // upload (network failures only; never for token, registration or ping).
    void errorRequest();
    // A uuid grant was refused outright (true: the back office does not know this device, or no
    // longer, as after its terminal's retirement) or granted (false). Emitted on pool threads.
    void registrationRefused(bool refused);

public Q_SLOTS:
    // Both make the account the address of this and every later request; an
    // account that is not one host-name label is refused ("Невалидный домен").
    // Posts {"uuid": uuid} with the device's secret to "/registration"; the answer comes back as it is.
    APIFuture requestRegistration(const QString &domain, const QString &uuid);
    // Posts the uuid grant of the terminal's uuid, with the device's secret, to "/oauth/token" and
    // keeps the token pair of the answer.
    APIFuture requestToken(const QString &domain, const QString &uuid);
    // Posts the refresh grant; the client sends it itself before an authorised call.
    APIFuture requestRefresh();
    // The database exchange: posts the body as compact JSON to "/sync-db" with
    // one "return_only[]" item per table, in list order, then "updated_after";
    // answers the gzip-decoded JSON object. Refreshes an expired token first;
    // a failed send emits errorRequest() once.
    APIFuture requestSyncDB(const QJsonObject &body, qint64 update_at, const QStringList &tables);
    APIFuture requestSyncDB(const QJsonObject &body, qint64 update_at);
    // Posts the records as compact JSON to "/logs"; the answer may come gzipped.
    APIFuture requestSendLogs(const QJsonArray &logs);
    // Tells the back office this terminal stops synchronising.
    APIFuture requestSyncOff();
    // Posts the file as multipart form data, one part named "file", to "/uploads/<type>".
    APIFuture requestUpload(const QString &type, const QString &filePath);
    // {"ping": milliseconds from request to any finished reply}; only the time-out fails it.
    APIFuture requestPing();

protected:
    // An authorised call: refreshes (or asks for a token) first when the pair
    // is due, then sends once; a network failure of the call is reported
    // through errorRequest. query and filePath are used by the requests that
    // have them.
    APIFuture sendAuthorised(Request request, const QString &path, const QUrlQuery &query, const QByteArray &body,
                             const QString &filePath = QString());

private:
    std::shared_ptr<Shared> d;
};
