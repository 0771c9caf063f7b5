#pragma once

#include "core/Futures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class AppEnv;

// The terminal's client of the back office's HTTP API. Every call is a POST to
// "<scheme>://<back-office host>/terminal/v1<path>"; the host is the override
// given by the environment ("--host") or "<account>.<base domain>". Requests
// run on the global thread pool, each through its pool thread's own network
// access manager, and may be made from any thread. A failed reply fails the
// future with a NetworkException.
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

    // The state one client shares with its requests in flight.
    struct Shared;

    explicit ZTAPI(QObject *parent = nullptr);
    ~ZTAPI() override;

    static QString baseDomain();

    void useHttps(bool on);
    // Accepting TLS certificate errors is opt-in ("--ignore-ssl-error"); every
    // request that ignores one says so in the log.
    void useIgnoreSslError(bool on);
    // A whole host (with an optional port) that replaces "<account>.<base domain>";
    // empty returns to the account's address.
    void setHost(const QString &host);
    void setDomain(const QString &domain);
    void setAccessToken(const QString &token);
    void setVersion(const QString &name, const QString &code);
    void setWindowSize(double width, double height, double dpi, int orientation);
    // Marks every later request with "X-Support-Mode"; there is no way back.
    void useSupportMode();
    void setRequestTimeout(int ms);

    // Follows the environment's account, host, scheme, TLS switch, version and
    // support mode from now on, starting with their current values.
    void bindEnvironment(AppEnv *env);

    QUrl buildUrl(const QString &path) const;
    // False while neither an account nor a host override is known.
    bool hasAddress() const;

    bool isSupportMode() const;
    bool ignoresSslErrors() const;
    // Width, height, DPI and orientation as last reported by the main window.
    QList<double> windowSize() const;
    QString accessToken() const;

Q_SIGNALS:
    // Once for every failed log upload, sync-off or file upload (network failures only).
    void errorRequest();

public Q_SLOTS:
    // Both make the account the address of this and every later request.
    // Posts {"uuid": fingerprint} to "/registration"; the answer comes back as it is.
    APIFuture requestRegistration(const QString &domain, const QString &fingerprint);
    // Posts the uuid grant to "/oauth/token" and keeps the token pair of the answer.
    APIFuture requestToken(const QString &domain, const QString &fingerprint);
    // Tells the back office this terminal stops synchronising; refreshes an expired token first.
    APIFuture requestSyncOff();
    // Posts the records as compact JSON to "/logs"; the answer may come gzipped.
    APIFuture requestSendLogs(const QJsonArray &logs);
    // Posts the file as multipart form data, one part named "file", to "/uploads/<type>".
    APIFuture requestUpload(const QString &type, const QString &filePath);

    // The database exchange: posts the body as compact JSON to "/sync-db" with
    // one "return_only[]" item per table, in list order, then "updated_after";
    // answers the gzip-decoded JSON object. Refreshes an expired token first;
    // a failed send emits errorRequest() once.
    APIFuture requestSyncDB(const QJsonObject &body, qint64 update_at, const QStringList &tables);
    APIFuture requestSyncDB(const QJsonObject &body, qint64 update_at);

private:
    std::shared_ptr<Shared> d;
};
