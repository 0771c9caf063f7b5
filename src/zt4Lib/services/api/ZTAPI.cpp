#include "ZTAPI.h"

#include "TerminalFingerprint.h"

#include "core/Gzip.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/NetworkException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "env/configs/BuiltInSettings.h"
#include "services/api/AsyncHttpReply.h"
#include "services/api/ZTAPIException.h"
#include "services/logs/SecretScrubber.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

struct ZTAPI::Shared
{
    mutable QMutex mutex;
    QString scheme = QStringLiteral("https");
    QString host;
    QString domain;
    // The terminal's uuid, by which a back office of the terminal API knows it ("uuid").
    QString terminalUuid;
    // The device's secret, in a member of its own beside it.
    QString fingerprint;
    // Bound to an environment: an empty fingerprint is the data folder's, read when first sent.
    bool fingerprintOfDataFolder = false;
    QString accessToken;
    QString refreshToken;
    // Last second the access token is used; none before the first token answer.
    std::optional<qint64> expiresAt;
    QString versionName = QStringLiteral("0.0.1");
    QString versionCode = QStringLiteral("1");
    QString app = QStringLiteral("terminal");
    double windowWidth = 0;
    double windowHeight = 0;
    double screenDpi = 0;
    int screenOrientation = 0;
    bool ignoreSslError = false;
    bool supportMode = false;
    int timeoutMs = ZTAPI::defaultTimeoutMs;
    ZTAPI::Clock clock;

    // Requests outlive nothing but this record; the client itself may be gone
    // when a late reply fails.
    QMutex ownerMutex;
    ZTAPI *owner = nullptr;

    enum class TokenState { None, Valid, Expired };

    void reportError()
    {
        QMutexLocker lock(&ownerMutex);
        if (owner)
            Q_EMIT owner->errorRequest();
    }

    void reportRegistration(bool refused)
    {
        QMutexLocker lock(&ownerMutex);
        if (owner)
            Q_EMIT owner->registrationRefused(refused);
    }

    // The back office no longer takes the pair (revoked): the next call asks for a new one.
    void dropToken()
    {
        QMutexLocker lock(&mutex);
        accessToken.clear();
        refreshToken.clear();
        expiresAt.reset();
    }

    qint64 now() const
    {
        ZTAPI::Clock current;
        {
            QMutexLocker lock(&mutex);
            current = clock;
        }
        return current ? current() : QDateTime::currentSecsSinceEpoch();
    }

    TokenState tokenState() const
    {
        const qint64 second = now();
        QMutexLocker lock(&mutex);
        if (!expiresAt)
            return accessToken.isEmpty() ? TokenState::None : TokenState::Valid;
        return second > *expiresAt ? TokenState::Expired : TokenState::Valid;
    }

    void takeToken(const QJsonObject &answer)
    {
        const QJsonValue expiresIn = answer.value(QStringLiteral("expires_in"));
        const double seconds = expiresIn.toDouble();
        const qint64 whole = expiresIn.isDouble() && double(qint64(seconds)) == seconds ? qint64(seconds) : 0;
        const qint64 second = now();
        // The three values change together: no request sees half a pair.
        QMutexLocker lock(&mutex);
        accessToken = answer.value(QStringLiteral("access_token")).toString();
        refreshToken = answer.value(QStringLiteral("refresh_token")).toString();
        // Refreshed a minute before the back office's own expiry.
        expiresAt = second + whole - 60;
    }

    // Caller holds mutex. Only an account that is one host-name label forms a host.
    QString address() const
    {
        if (!host.isEmpty())
            return host;
        if (!ZTAPI::isAccountLabel(domain))
            return QString();
        return domain + QLatin1Char('.') + ZTAPI::baseDomain();
    }
};

namespace {

using Request = ZTAPI::Request;

enum HeaderSet : unsigned {
    JsonBody = 1,
    Bearer = 2,
    GzipAnswer = 4,
    Machine = 8, // the OS, its model and the architecture
    Screen = 16, // the window and the pool
    NoHttp2 = 32,
};

// Which headers each request carries; the version, "X-App" and, in support
// mode, "X-Support-Mode" go with every one.
unsigned headersOf(Request request)
{
    switch (request) {
    case Request::Registration:
    case Request::Token: return JsonBody | Machine | Screen;
    case Request::Refresh: return JsonBody | Machine;
    case Request::SyncDb:
    case Request::Logs: return JsonBody | Bearer | GzipAnswer | NoHttp2;
    case Request::SyncOff: return JsonBody | Bearer;
    case Request::Upload: return Bearer;
    case Request::Ping: return 0;
    }
    return 0;
}

int timeoutOf(Request request)
{
    return request == Request::Token ? ZTAPI::tokenTimeoutMs : ZTAPI::defaultTimeoutMs;
}

// Everything one request needs, copied out of the client when it is made.
struct Outgoing
{
    Request kind = Request::Ping;
    QNetworkRequest request;
    QString path;
    QByteArray body;
    QString filePath;
    bool ignoreSsl = false;
    int timeoutMs = ZTAPI::defaultTimeoutMs;
};

APIFuture failed(const QException &e)
{
    QFutureInterface<QJsonObject> fi;
    fi.reportStarted();
    fi.reportException(e);
    fi.reportFinished();
    return fi.future();
}

void logDebug(const QString &text, int line)
{
    Logger::debugInfo(text, ZT_FILE, "ZTAPI", line, Logger::Debug);
}

QByteArray compact(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 6);
}

// The request as the client's settings make it now; none while there is no address.
std::optional<Outgoing> prepare(const ZTAPI::Shared &s, Request kind, const QString &path,
                                const QUrlQuery &query = QUrlQuery())
{
    QMutexLocker lock(&s.mutex);
    const QString address = s.address();
    if (address.isEmpty())
        return std::nullopt;
    Outgoing out;
    out.kind = kind;
    out.path = path;
    QUrl url(s.scheme + QStringLiteral("://") + address + ZTAPI::apiBase + path, QUrl::TolerantMode);
    if (!query.isEmpty())
        url.setQuery(query);
    out.request.setUrl(url);

    const unsigned headers = headersOf(kind);
    if (headers & JsonBody)
        out.request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (headers & Bearer)
        out.request.setRawHeader("Authorization", (QStringLiteral("Bearer ") + s.accessToken).toLocal8Bit());
    // Asked for here, so the network layer hands the packed bytes over as they came.
    if (headers & GzipAnswer)
        out.request.setRawHeader("Accept-Encoding", "gzip");
    out.request.setRawHeader("X-Version-Name", s.versionName.toLocal8Bit());
    out.request.setRawHeader("X-Version-Code", s.versionCode.toLocal8Bit());
    if (headers & Machine) {
        out.request.setRawHeader("X-Os-Version", QSysInfo::kernelVersion().toLocal8Bit());
        out.request.setRawHeader("X-Os-Model", QSysInfo::productType().toLocal8Bit());
        out.request.setRawHeader("X-Architecture", QSysInfo::currentCpuArchitecture().toLocal8Bit());
    }
    out.request.setRawHeader("X-App", s.app.toLocal8Bit());
    if (headers & Screen) {
        out.request.setRawHeader("X-Screen-Width", number(s.windowWidth));
        out.request.setRawHeader("X-Screen-Height", number(s.windowHeight));
        out.request.setRawHeader("X-Screen-Dpi", number(s.screenDpi));
        out.request.setRawHeader("X-Screen-Orientation", QByteArray::number(s.screenOrientation));
        out.request.setRawHeader("X-Thread-Pool", QByteArray::number(QThread::idealThreadCount()));
    }
    if (s.supportMode)
        out.request.setRawHeader("X-Support-Mode", "1");
    if (headers & NoHttp2)
        out.request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    out.ignoreSsl = s.ignoreSslError;
    out.timeoutMs = qMin(timeoutOf(kind), s.timeoutMs);
    return out;
}

QString quotedFileName(const QString &name)
{
    QString safe = name;
    safe.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    safe.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return safe;
}

// The upload's multipart body and the file it streams, released once the call has ended.
class UploadBody
{
public:
    UploadBody() = default;
    UploadBody(const UploadBody &) = delete;
    UploadBody &operator=(const UploadBody &) = delete;
    ~UploadBody() { release(); }

    bool open(const QString &path)
    {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return false;
        m_multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
                           .arg(quotedFileName(QFileInfo(path).fileName())));
        m_file = file.release();
        m_file->setParent(m_multipart);
        part.setBodyDevice(m_file); // streamed while the request is sent
        m_multipart->append(part);
        return true;
    }

    QHttpMultiPart *multipart() const { return m_multipart; }

    void release()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_multipart)
            return;
        // Closed at once, whichever thread ends the call; the objects go with
        // their own thread's next turn when that is another one.
        m_file->close();
        if (m_multipart->thread() == QThread::currentThread())
            delete m_multipart;
        else
            m_multipart->deleteLater();
        m_multipart = nullptr;
        m_file = nullptr;
    }

private:
    QMutex m_mutex;
    QHttpMultiPart *m_multipart = nullptr;
    QFile *m_file = nullptr;
};

// The answer step: the body (gzip-decoded for the exchange and the logs) as a
// JSON object, or the ZTAPIException of a reply that finished with an error.
QJsonObject takeAnswer(QNetworkReply *reply, const Outgoing &out)
{
    QByteArray bytes = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString errorText;
    if (error != QNetworkReply::NoError) {
        // Qt's text names the whole address, the password of a "--host user:pw@host" included.
        const QUrl url = out.request.url();
        errorText = SecretScrubber::scrub(
            reply->errorString().replace(url.toString(), url.toString(QUrl::RemovePassword)));
    }
    AsyncHttpReply::release(reply);

    const bool gzipAnswer = headersOf(out.kind) & GzipAnswer;
    if (gzipAnswer && bytes.startsWith("\x1f\x8b"))
        bytes = Gzip::decompress(bytes);
    const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
    if (error != QNetworkReply::NoError) {
        logDebug(QStringLiteral("POST %1: %2").arg(out.path, errorText), __LINE__);
        throw ZTAPIException(error, answer, status ? status : 1);
    }
    return answer;
}

// The finished reply of a delivered future; the time-out is logged and rethrown.
QNetworkReply *replyOf(QFuture<QNetworkReply *> replied, const Outgoing &out)
{
    try {
        return replied.result();
    } catch (const NetworkException &) {
        logDebug(QStringLiteral("POST %1: no answer in %2 ms").arg(out.path).arg(out.timeoutMs), __LINE__);
        throw;
    }
}

// Hands the request to AsyncHttpReply and reads its answer on the pool thread that delivered it.
// Asked from any thread, a pool thread's too, while the request's pool thread may
// end the reply at once (a refused connection): each step attaches on a stand-in.
APIFuture sendOnce(const Outgoing &out)
{
    if (out.kind != Request::Upload) {
        return PoolWork::over(AsyncHttpReply::post(out.request, out.body, out.ignoreSsl, out.timeoutMs),
                              [out](QFuture<QNetworkReply *> replying) {
                                  return replying.then([out](QFuture<QNetworkReply *> replied) {
                                      return takeAnswer(replyOf(replied, out), out);
                                  });
                              });
    }
    auto upload = std::make_shared<UploadBody>();
    if (!upload->open(out.filePath))
        return failed(TextException(QObject::tr("Не удалось открыть файл"), QFileInfo(out.filePath).fileName()));
    return PoolWork::over(
        AsyncHttpReply::post(out.request, upload->multipart(), out.ignoreSsl, out.timeoutMs),
        [out, upload](QFuture<QNetworkReply *> replying) {
            return replying.then([out, upload](QFuture<QNetworkReply *> replied) -> QJsonObject {
                // Released whether the answer came or the call timed out.
                struct Release
                {
                    UploadBody *body;
                    ~Release() { body->release(); }
                } release{upload.get()};
                // The reply reads the multipart body to its end: it goes first.
                return takeAnswer(replyOf(replied, out), out);
            });
        });
}

QString scopeName(Request kind)
{
    switch (kind) {
    case Request::SyncDb: return QStringLiteral("requestSyncDB");
    case Request::Logs: return QStringLiteral("requestSendLogs");
    case Request::SyncOff: return QStringLiteral("requestSyncOff");
    default: return QString();
    }
}

struct Call
{
    Request kind;
    QString path;
    QUrlQuery query;
    QByteArray body;
    QString filePath;
};

// The sending road of an authorised call: a network failure is counted once
// and fails the call unchanged.
APIFuture sendCounted(const std::shared_ptr<ZTAPI::Shared> &shared, const Call &call)
{
    const QString scope = scopeName(call.kind);
    std::optional<Logger> logger;
    if (!scope.isEmpty())
        logger.emplace(ZT_FILE, scope.toLatin1(), __LINE__);
    std::optional<Outgoing> out = prepare(*shared, call.kind, call.path, call.query);
    if (!out) {
        shared->reportError();
        return failed(ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject()));
    }
    out->body = call.body;
    out->filePath = call.filePath;
    return PoolWork::over(sendOnce(*out), [shared](APIFuture sending) {
        return sending.onFailed([shared](const NetworkException &e) -> QJsonObject {
            if (e.error() == QNetworkReply::AuthenticationRequiredError)
                shared->dropToken();
            shared->reportError();
            e.raise();
            return QJsonObject();
        });
    });
}

// A token grant's call: the pair it answers is taken on the thread that read it.
APIFuture grantCall(const std::shared_ptr<ZTAPI::Shared> &shared, const Outgoing &out)
{
    return PoolWork::over(sendOnce(out), [shared](APIFuture sending) {
        return sending.then([shared](const QJsonObject &answer) {
            shared->takeToken(answer);
            return answer;
        });
    });
}

QString fingerprintOf(ZTAPI::Shared &shared);

// The terminal's uuid, and the device's secret in its own member when there is one: an office that
// knows no such member reads the request as the terminal API gives it.
QJsonObject identified(ZTAPI::Shared &shared, QJsonObject body)
{
    const QString fingerprint = fingerprintOf(shared);
    QMutexLocker lock(&shared.mutex);
    body.insert(QStringLiteral("uuid"), shared.terminalUuid);
    if (!fingerprint.isEmpty())
        body.insert(TerminalFingerprint::requestMember, fingerprint);
    return body;
}

// The uuid grant: the account's token for the terminal, proven by the device's secret.
APIFuture tokenCall(const std::shared_ptr<ZTAPI::Shared> &shared)
{
    std::optional<Outgoing> out = prepare(*shared, Request::Token, QStringLiteral("/oauth/token"));
    if (!out)
        return failed(ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject()));
    out->body = compact(identified(*shared, QJsonObject{{QStringLiteral("grant_type"), QStringLiteral("uuid")}}));
    // A uuid grant refused outright: the back office does not know this device (any more).
    return PoolWork::over(grantCall(shared, *out), [shared](APIFuture granting) {
        return granting
            .then([shared](const QJsonObject &answer) {
                shared->reportRegistration(false);
                return answer;
            })
            .onFailed([shared](const NetworkException &e) -> QJsonObject {
                if (e.error() == QNetworkReply::AuthenticationRequiredError)
                    shared->reportRegistration(true);
                e.raise();
                return QJsonObject();
            });
    });
}

APIFuture refreshCall(const std::shared_ptr<ZTAPI::Shared> &shared)
{
    ZT_SCOPE("requestRefresh");
    std::optional<Outgoing> out = prepare(*shared, Request::Refresh, QStringLiteral("/oauth/token"));
    if (!out)
        return failed(ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject()));
    QString refreshToken;
    {
        QMutexLocker lock(&shared->mutex);
        refreshToken = shared->refreshToken;
    }
    out->body = compact(QJsonObject{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                    {QStringLiteral("refresh_token"), refreshToken}});
    return grantCall(shared, *out);
}

QString fingerprintOf(ZTAPI::Shared &shared)
{
    {
        QMutexLocker lock(&shared.mutex);
        if (!shared.fingerprint.isEmpty() || !shared.fingerprintOfDataFolder)
            return shared.fingerprint;
    }
    // Read (or made) outside the lock: a first start makes the secret, which starts the random source.
    const QString fingerprint = TerminalFingerprint::ofDataFolder();
    QMutexLocker lock(&shared.mutex);
    if (shared.fingerprint.isEmpty())
        shared.fingerprint = fingerprint;
    return shared.fingerprint;
}

// A fresh pair before an authorised call: the refresh grant, and when the back
// office refuses it (or no token was ever taken) the uuid grant, once each.
APIFuture renewToken(const std::shared_ptr<ZTAPI::Shared> &shared, ZTAPI::Shared::TokenState state)
{
    if (state == ZTAPI::Shared::TokenState::None)
        return tokenCall(shared);
    // Built on whatever thread asks, so attached through the guard of the continuation race.
    return PoolWork::chain(refreshCall(shared), [shared](APIFuture refreshed) -> APIFuture {
        try {
            refreshed.waitForFinished();
            return refreshed;
        } catch (const ZTAPIException &e) {
            logDebug(QStringLiteral("refresh refused (%1), asking for a token").arg(int(e.error())), __LINE__);
            return tokenCall(shared);
        }
    });
}

} // namespace

ZTAPI::ZTAPI(QObject *parent)
    : QObject(parent), d(std::make_shared<Shared>())
{
    d->owner = this;
}

ZTAPI::~ZTAPI()
{
    QMutexLocker lock(&d->ownerMutex);
    d->owner = nullptr;
}

QString ZTAPI::baseDomain()
{
    return BuiltInSettings::value(baseDomainKey, defaultBaseDomainValue);
}

bool ZTAPI::isAccountLabel(const QString &account)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9-]{1,63}$"));
    return label.match(account).hasMatch();
}

void ZTAPI::useHttps(bool on)
{
    QMutexLocker lock(&d->mutex);
    d->scheme = on ? QStringLiteral("https") : QStringLiteral("http");
}

void ZTAPI::useIgnoreSslError(bool on)
{
    {
        QMutexLocker lock(&d->mutex);
        if (d->ignoreSslError == on)
            return;
        d->ignoreSslError = on;
    }
    if (on)
        ZT_LOG(QStringLiteral("TLS certificate errors of the back office will be ignored"), "useIgnoreSslError",
               Logger::Warning);
}

void ZTAPI::setHost(const QString &host)
{
    QMutexLocker lock(&d->mutex);
    d->host = host.trimmed();
}

void ZTAPI::setDomain(const QString &domain)
{
    QMutexLocker lock(&d->mutex);
    d->domain = domain.trimmed();
}

void ZTAPI::setFingerprint(const QString &fingerprint)
{
    QMutexLocker lock(&d->mutex);
    d->fingerprint = fingerprint;
}

void ZTAPI::setAccessToken(const QString &token)
{
    QMutexLocker lock(&d->mutex);
    d->accessToken = token;
    d->expiresAt.reset();
}

void ZTAPI::setVersion(const QString &name, const QString &code)
{
    QMutexLocker lock(&d->mutex);
    d->versionName = name;
    d->versionCode = code;
}

void ZTAPI::setWindowSize(double width, double height, double dpi, int orientation)
{
    QMutexLocker lock(&d->mutex);
    d->windowWidth = width;
    d->windowHeight = height;
    d->screenDpi = dpi;
    d->screenOrientation = orientation;
}

void ZTAPI::useSupportMode()
{
    QMutexLocker lock(&d->mutex);
    d->supportMode = true;
}

void ZTAPI::setRequestTimeout(int ms)
{
    QMutexLocker lock(&d->mutex);
    d->timeoutMs = ms > 0 ? ms : defaultTimeoutMs;
}

void ZTAPI::setClock(Clock clock)
{
    QMutexLocker lock(&d->mutex);
    d->clock = std::move(clock);
}

void ZTAPI::bindEnvironment(AppEnv *env)
{
    if (!env->appVersion.value().isEmpty())
        setVersion(env->appVersion.value(), env->versionCode.value());
    setDomain(env->domain.value().section(QLatin1Char('/'), 0, 0));
    // The device's secret, not the terminal uuid every message between the terminals carries; read
    // with the first token asked for, so that a first start makes it after the window is up.
    useDataFolderFingerprint();
    setTerminalUuid(env->terminalUuid.value());
    setHost(env->host.value());
    useHttps(env->useHttps.value());
    useIgnoreSslError(env->ignoreSslError.value());
    if (env->isSupportMode.value())
        useSupportMode();

    // Direct: each variable is read on the thread that has just set it. A
    // stored login text "<account>/<terminal>" addresses its account.
    connect(
        &env->domain, &PrivateEnvVariable::changed, this,
        [this, env] { setDomain(env->domain.value().section(QLatin1Char('/'), 0, 0)); }, Qt::DirectConnection);
    connect(&env->host, &PrivateEnvVariable::changed, this, [this, env] { setHost(env->host.value()); },
            Qt::DirectConnection);
    connect(
        &env->terminalUuid, &PrivateEnvVariable::changed, this,
        [this, env] { setTerminalUuid(env->terminalUuid.value()); }, Qt::DirectConnection);
    connect(&env->useHttps, &PrivateEnvVariable::changed, this, [this, env] { useHttps(env->useHttps.value()); },
            Qt::DirectConnection);
    connect(
        &env->ignoreSslError, &PrivateEnvVariable::changed, this,
        [this, env] { useIgnoreSslError(env->ignoreSslError.value()); }, Qt::DirectConnection);
    connect(
        &env->isSupportMode, &PrivateEnvVariable::changed, this,
        [this, env] {
            if (env->isSupportMode.value())
                useSupportMode();
        },
        Qt::DirectConnection);
}

QUrl ZTAPI::buildUrl(const QString &path) const
{
    QMutexLocker lock(&d->mutex);
    return QUrl(d->scheme + QStringLiteral("://") + d->address() + apiBase + path, QUrl::TolerantMode);
}

bool ZTAPI::hasAddress() const
{
    QMutexLocker lock(&d->mutex);
    return !d->address().isEmpty();
}

bool ZTAPI::isSupportMode() const
{
    QMutexLocker lock(&d->mutex);
    return d->supportMode;
}

bool ZTAPI::ignoresSslErrors() const
{
    QMutexLocker lock(&d->mutex);
    return d->ignoreSslError;
}

QList<double> ZTAPI::windowSize() const
{
    QMutexLocker lock(&d->mutex);
    return {d->windowWidth, d->windowHeight, d->screenDpi, double(d->screenOrientation)};
}

QString ZTAPI::accessToken() const
{
    QMutexLocker lock(&d->mutex);
    return d->accessToken;
}

QString ZTAPI::refreshToken() const
{
    QMutexLocker lock(&d->mutex);
    return d->refreshToken;
}

std::optional<qint64> ZTAPI::expiresAt() const
{
    QMutexLocker lock(&d->mutex);
    return d->expiresAt;
}

void ZTAPI::useDataFolderFingerprint()
{
    QMutexLocker lock(&d->mutex);
    d->fingerprintOfDataFolder = true;
}

void ZTAPI::setTerminalUuid(const QString &uuid)
{
    QMutexLocker lock(&d->mutex);
    d->terminalUuid = uuid;
}

APIFuture ZTAPI::requestRegistration(const QString &domain, const QString &uuid)
{
    ZT_SCOPE("requestRegistration");
    if (!isAccountLabel(domain))
        return failed(TextException(tr("Невалидный домен"), QString()));
    setDomain(domain);
    setTerminalUuid(uuid);
    std::optional<Outgoing> out = prepare(*d, Request::Registration, QStringLiteral("/registration"));
    if (!out)
        return failed(ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject()));
    out->body = compact(identified(*d, QJsonObject()));
    return sendOnce(*out);
}

APIFuture ZTAPI::requestToken(const QString &domain, const QString &uuid)
{
    ZT_SCOPE("requestToken");
    if (!isAccountLabel(domain))
        return failed(TextException(tr("Невалидный домен"), QString()));
    setDomain(domain);
    setTerminalUuid(uuid);
    return tokenCall(d);
}

APIFuture ZTAPI::requestRefresh()
{
    return refreshCall(d);
}

APIFuture ZTAPI::sendAuthorised(Request request, const QString &path, const QUrlQuery &query, const QByteArray &body,
                                const QString &filePath)
{
    const Call call{request, path, query, body, filePath};
    if (!hasAddress())
        return sendCounted(d, call); // counted, nothing sent
    // A file that cannot be read is refused before any token is asked for.
    if (request == Request::Upload && !QFileInfo(filePath).isReadable())
        return failed(TextException(tr("Не удалось открыть файл"), QFileInfo(filePath).fileName()));
    const Shared::TokenState state = d->tokenState();
    if (state == Shared::TokenState::Valid)
        return sendCounted(d, call);
    // One renewal per call: the call goes out once after it, even with a pair that is due again.
    std::shared_ptr<Shared> shared = d;
    return PoolWork::chain(renewToken(d, state),
                           [shared, call](const QJsonObject &) { return sendCounted(shared, call); });
}

APIFuture ZTAPI::requestSyncDB(const QJsonObject &body, qint64 update_at, const QStringList &tables)
{
    QUrlQuery query;
    for (const QString &table : tables)
        query.addQueryItem(QStringLiteral("return_only[]"), table);
    query.addQueryItem(QStringLiteral("updated_after"), QString::number(update_at));
    return sendAuthorised(Request::SyncDb, QStringLiteral("/sync-db"), query,
                          QJsonDocument(body).toJson(QJsonDocument::Compact));
}

APIFuture ZTAPI::requestSyncDB(const QJsonObject &body, qint64 update_at)
{
    return requestSyncDB(body, update_at, QStringList());
}

APIFuture ZTAPI::requestSendLogs(const QJsonArray &logs)
{
    return sendAuthorised(Request::Logs, QStringLiteral("/logs"), QUrlQuery(),
                          QJsonDocument(logs).toJson(QJsonDocument::Compact));
}

APIFuture ZTAPI::requestSyncOff()
{
    return sendAuthorised(Request::SyncOff, QStringLiteral("/sync-off"), QUrlQuery(), QByteArray());
}

APIFuture ZTAPI::requestUpload(const QString &type, const QString &filePath)
{
    // The type is one path segment, whatever it holds.
    const QString path = QStringLiteral("/uploads/") + QString::fromLatin1(QUrl::toPercentEncoding(type));
    return sendAuthorised(Request::Upload, path, QUrlQuery(), QByteArray(), filePath);
}

APIFuture ZTAPI::requestPing()
{
    std::optional<Outgoing> out = prepare(*d, Request::Ping, QStringLiteral("/ping"));
    if (!out)
        return failed(ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject()));
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Asked from any thread: attached on a stand-in, as sendOnce() does.
    return PoolWork::over(AsyncHttpReply::post(out->request, QByteArray(), out->ignoreSsl, out->timeoutMs),
                          [clock](QFuture<QNetworkReply *> replying) {
                              return replying.then([clock](QNetworkReply *reply) {
                                  // Whatever the reply says: the time to a finished reply is the answer.
                                  const qint64 elapsed = clock->elapsed();
                                  AsyncHttpReply::release(reply);
                                  return QJsonObject{{QStringLiteral("ping"), elapsed}};
                              });
                          });
}
