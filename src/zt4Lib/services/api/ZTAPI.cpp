#include "ZTAPI.h"

#include "core/Gzip.h"
#include "core/Logger.h"
#include "core/exceptions/NetworkException.h"
#include "core/exceptions/TextException.h"
#include "services/api/ZTAPIException.h"
#include "db/ThreadStorage.h"
#include "env/AppEnv.h"
#include "env/configs/BuiltInSettings.h"
#include "services/logs/SecretScrubber.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QtConcurrent>

#include <optional>

#if QT_CONFIG(ssl)
#include <QSslError>
#endif

struct ZTAPI::Shared
{
    mutable QMutex mutex;
    QString scheme = QStringLiteral("https");
    QString host;
    QString domain;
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

    // Requests outlive nothing but this record; the client itself may be gone
    // when a late reply fails.
    QMutex ownerMutex;
    ZTAPI *owner = nullptr;

    void takeToken(const QJsonObject &answer);
    bool tokenExpired() const;

    void reportError()
    {
        QMutexLocker lock(&ownerMutex);
        if (owner)
            Q_EMIT owner->errorRequest();
    }

    // Caller holds mutex.
    QString address() const
    {
        if (!host.isEmpty())
            return host;
        if (domain.isEmpty())
            return QString();
        return domain + QLatin1Char('.') + ZTAPI::baseDomain();
    }
};

namespace {

// Everything one request needs, copied out of the client when it is made.
struct Outgoing
{
    QNetworkRequest request;
    QString path;
    QByteArray body;
    QString filePath;
    bool gzipAnswer = false;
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

QString quotedFileName(const QString &name)
{
    QString safe = name;
    safe.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    safe.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return safe;
}

// Runs on a pool thread; the reply, the multipart body and the file never leave it.
QJsonObject perform(const Outgoing &out)
{
    QNetworkAccessManager *nam = ThreadStorage::instance()->qnam();
    // On the GUI thread the store hands out a fresh manager that the caller owns.
    std::unique_ptr<QNetworkAccessManager> ownedNam(ThreadStorage::isGuiThread() ? nam : nullptr);

    QHttpMultiPart *multipart = nullptr;
    if (!out.filePath.isEmpty()) {
        auto *file = new QFile(out.filePath);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            throw TextException(QObject::tr("Не удалось открыть файл"), QFileInfo(out.filePath).fileName());
        }
        multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
                           .arg(quotedFileName(QFileInfo(out.filePath).fileName())));
        part.setBodyDevice(file);
        file->setParent(multipart);
        multipart->append(part);
    }

    QEventLoop loop;
    QNetworkReply *reply = multipart ? nam->post(out.request, multipart) : nam->post(out.request, out.body);
    if (multipart)
        multipart->setParent(reply);
#if QT_CONFIG(ssl)
    if (out.ignoreSsl) {
        const QString path = out.path;
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply, path](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &e : errors)
                texts << e.errorString();
            Logger::debugInfo(QStringLiteral("TLS errors of the back office ignored on %1: %2")
                                  .arg(path, texts.join(QStringLiteral("; "))),
                              ZT_FILE, "ZTAPI", __LINE__, Logger::Warning);
            reply->ignoreSslErrors();
        });
    }
#endif
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(out.timeoutMs);
    if (!reply->isFinished())
        loop.exec();

    if (!reply->isFinished()) {
        reply->abort();
        delete reply; // closes the uploaded file with its multipart body
        logDebug(QStringLiteral("POST %1: no answer in %2 ms").arg(out.path).arg(out.timeoutMs), __LINE__);
        throw NetworkException(QNetworkReply::TimeoutError, 1, QJsonObject());
    }

    QByteArray bytes = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt's text names the whole address, the password of a "--host user:pw@host" included.
    const QUrl url = out.request.url();
    const QString errorText = SecretScrubber::scrub(
        reply->errorString().replace(url.toString(), url.toString(QUrl::RemovePassword)));
    delete reply;

    // The client asks for gzip itself, so the network layer leaves the body packed.
    if (out.gzipAnswer && bytes.startsWith("\x1f\x8b"))
        bytes = Gzip::decompress(bytes);
    const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
    if (error != QNetworkReply::NoError) {
        logDebug(QStringLiteral("POST %1: %2").arg(out.path, errorText), __LINE__);
        throw ZTAPIException(error, answer, status ? status : 1);
    }
    return answer;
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

void ZTAPI::setAccessToken(const QString &token)
{
    QMutexLocker lock(&d->mutex);
    d->accessToken = token;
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

void ZTAPI::bindEnvironment(AppEnv *env)
{
    if (!env->appVersion.value().isEmpty())
        setVersion(env->appVersion.value(), env->versionCode.value());
    setDomain(env->domain.value());
    setHost(env->host.value());
    useHttps(env->useHttps.value());
    useIgnoreSslError(env->ignoreSslError.value());
    if (env->isSupportMode.value())
        useSupportMode();

    // Direct: each variable is read on the thread that has just set it.
    connect(&env->domain, &PrivateEnvVariable::changed, this, [this, env] { setDomain(env->domain.value()); },
            Qt::DirectConnection);
    connect(&env->host, &PrivateEnvVariable::changed, this, [this, env] { setHost(env->host.value()); },
            Qt::DirectConnection);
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

namespace {

enum class Body { Json, Multipart };

// The caller holds the client's lock, so one request sees one consistent set of settings.
Outgoing prepare(const QString &scheme, const QString &address, const QString &path, Body body, bool gzipAnswer)
{
    Outgoing out;
    out.path = path;
    out.gzipAnswer = gzipAnswer;
    out.request.setUrl(QUrl(scheme + QStringLiteral("://") + address + ZTAPI::apiBase + path, QUrl::TolerantMode));
    if (body == Body::Json)
        out.request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return out;
}

} // namespace

APIFuture ZTAPI::requestSendLogs(const QJsonArray &logs)
{
    Outgoing out;
    {
        QMutexLocker lock(&d->mutex);
        if (d->address().isEmpty()) {
            lock.unlock();
            d->reportError();
            return failed(NetworkException(QNetworkReply::HostNotFoundError, 1, QJsonObject()));
        }
        out = prepare(d->scheme, d->address(), QStringLiteral("/logs"), Body::Json, true);
        out.request.setRawHeader("Authorization", (QStringLiteral("Bearer ") + d->accessToken).toLocal8Bit());
        out.request.setRawHeader("Accept-Encoding", "gzip");
        out.request.setRawHeader("X-Version-Name", d->versionName.toLocal8Bit());
        out.request.setRawHeader("X-Version-Code", d->versionCode.toLocal8Bit());
        out.request.setRawHeader("X-App", d->app.toLocal8Bit());
        if (d->supportMode)
            out.request.setRawHeader("X-Support-Mode", "1");
        out.request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        out.ignoreSsl = d->ignoreSslError;
        out.timeoutMs = d->timeoutMs;
    }
    out.body = QJsonDocument(logs).toJson(QJsonDocument::Compact);

    std::shared_ptr<Shared> shared = d;
    return QtConcurrent::run([out, shared]() -> QJsonObject {
        ZT_SCOPE("requestSendLogs");
        try {
            return perform(out);
        } catch (const NetworkException &) {
            shared->reportError();
            throw;
        }
    });
}

APIFuture ZTAPI::requestUpload(const QString &type, const QString &filePath)
{
    Outgoing out;
    {
        QMutexLocker lock(&d->mutex);
        if (d->address().isEmpty()) {
            lock.unlock();
            d->reportError();
            return failed(NetworkException(QNetworkReply::HostNotFoundError, 1, QJsonObject()));
        }
        // The type is one path segment, whatever it holds.
        const QString path = QStringLiteral("/uploads/") + QString::fromLatin1(QUrl::toPercentEncoding(type));
        out = prepare(d->scheme, d->address(), path, Body::Multipart, false);
        out.request.setRawHeader("Authorization", (QStringLiteral("Bearer ") + d->accessToken).toLocal8Bit());
        out.request.setRawHeader("X-Version-Name", d->versionName.toLocal8Bit());
        out.request.setRawHeader("X-Version-Code", d->versionCode.toLocal8Bit());
        out.request.setRawHeader("X-App", d->app.toLocal8Bit());
        if (d->supportMode)
            out.request.setRawHeader("X-Support-Mode", "1");
        out.ignoreSsl = d->ignoreSslError;
        out.timeoutMs = d->timeoutMs;
    }
    out.filePath = filePath;

    std::shared_ptr<Shared> shared = d;
    return QtConcurrent::run([out, shared]() -> QJsonObject {
        try {
            return perform(out);
        } catch (const NetworkException &) {
            shared->reportError();
            throw;
        }
    });
}

namespace {

enum HeaderSet : unsigned {
    Fingerprint = 1, // the machine: OS, model and architecture
    Screen = 2,      // the window and the pool, for the token and registration only
    Bearer = 4,
};

// The caller holds the client's lock.
Outgoing prepareJsonCall(const ZTAPI::Shared &s, const QString &address, const QString &path, unsigned headers,
                         int timeoutMs)
{
    Outgoing out = prepare(s.scheme, address, path, Body::Json, false);
    if (headers & Bearer)
        out.request.setRawHeader("Authorization", (QStringLiteral("Bearer ") + s.accessToken).toLocal8Bit());
    out.request.setRawHeader("X-Version-Name", s.versionName.toLocal8Bit());
    out.request.setRawHeader("X-Version-Code", s.versionCode.toLocal8Bit());
    if (headers & Fingerprint) {
        out.request.setRawHeader("X-Os-Version", QSysInfo::kernelVersion().toLocal8Bit());
        out.request.setRawHeader("X-Os-Model", QSysInfo::productType().toLocal8Bit());
        out.request.setRawHeader("X-Architecture", QSysInfo::currentCpuArchitecture().toLocal8Bit());
    }
    out.request.setRawHeader("X-App", s.app.toLocal8Bit());
    if (headers & Screen) {
        out.request.setRawHeader("X-Screen-Width", QString::number(s.windowWidth, 'g', 6).toLocal8Bit());
        out.request.setRawHeader("X-Screen-Height", QString::number(s.windowHeight, 'g', 6).toLocal8Bit());
        out.request.setRawHeader("X-Screen-Dpi", QString::number(s.screenDpi, 'g', 6).toLocal8Bit());
        out.request.setRawHeader("X-Screen-Orientation", QByteArray::number(s.screenOrientation));
        out.request.setRawHeader("X-Thread-Pool", QByteArray::number(QThread::idealThreadCount()));
    }
    if (s.supportMode)
        out.request.setRawHeader("X-Support-Mode", "1");
    out.ignoreSsl = s.ignoreSslError;
    out.timeoutMs = qMin(timeoutMs, s.timeoutMs);
    return out;
}

QByteArray compact(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QJsonObject sendOnPool(const Outgoing &out)
{
    return perform(out);
}

} // namespace

void ZTAPI::Shared::takeToken(const QJsonObject &answer)
{
    const QJsonValue expiresIn = answer.value(QStringLiteral("expires_in"));
    const qint64 seconds = expiresIn.isDouble() && double(qint64(expiresIn.toDouble())) == expiresIn.toDouble()
                               ? qint64(expiresIn.toDouble())
                               : 0;
    QMutexLocker lock(&mutex);
    accessToken = answer.value(QStringLiteral("access_token")).toString();
    refreshToken = answer.value(QStringLiteral("refresh_token")).toString();
    // Refreshed a minute before the back office's own expiry.
    expiresAt = QDateTime::currentSecsSinceEpoch() + seconds - 60;
}

bool ZTAPI::Shared::tokenExpired() const
{
    QMutexLocker lock(&mutex);
    // A token set by hand (no answer taken in yet) is used as it is.
    return expiresAt.has_value() && QDateTime::currentSecsSinceEpoch() > *expiresAt;
}

APIFuture ZTAPI::requestRegistration(const QString &domain, const QString &fingerprint)
{
    ZT_SCOPE("requestRegistration");
    setDomain(domain);
    Outgoing out;
    {
        QMutexLocker lock(&d->mutex);
        if (d->address().isEmpty())
            return failed(ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject()));
        out = prepareJsonCall(*d, d->address(), QStringLiteral("/registration"), Fingerprint | Screen,
                              defaultTimeoutMs);
    }
    out.body = compact(QJsonObject{{QStringLiteral("uuid"), fingerprint}});
    return QtConcurrent::run(sendOnPool, out);
}

APIFuture ZTAPI::requestToken(const QString &domain, const QString &fingerprint)
{
    ZT_SCOPE("requestToken");
    setDomain(domain);
    Outgoing out;
    {
        QMutexLocker lock(&d->mutex);
        if (d->address().isEmpty())
            return failed(ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject()));
        out = prepareJsonCall(*d, d->address(), QStringLiteral("/oauth/token"), Fingerprint | Screen, tokenTimeoutMs);
    }
    out.body = compact(QJsonObject{{QStringLiteral("grant_type"), QStringLiteral("uuid")},
                                   {QStringLiteral("uuid"), fingerprint}});
    std::shared_ptr<Shared> shared = d;
    return QtConcurrent::run([out, shared]() -> QJsonObject {
        const QJsonObject answer = perform(out);
        shared->takeToken(answer);
        return answer;
    });
}

namespace {

// Runs on the pool thread of an authorised call: the refresh, when due, goes
// out first on the same thread; its failure fails the call as it is.
void refreshIfExpired(const std::shared_ptr<ZTAPI::Shared> &shared)
{
    if (!shared->tokenExpired())
        return;
    ZT_SCOPE("requestRefresh");
    Outgoing out;
    {
        QMutexLocker lock(&shared->mutex);
        if (shared->address().isEmpty())
            throw ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject());
        out = prepareJsonCall(*shared, shared->address(), QStringLiteral("/oauth/token"), Fingerprint,
                              ZTAPI::defaultTimeoutMs);
        out.body = compact(QJsonObject{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                       {QStringLiteral("refresh_token"), shared->refreshToken}});
    }
    shared->takeToken(perform(out));
}

} // namespace

APIFuture ZTAPI::requestSyncOff()
{
    std::shared_ptr<Shared> shared = d;
    return QtConcurrent::run([shared]() -> QJsonObject {
        // One refresh at most: a refreshed token is used even if it is already due again.
        refreshIfExpired(shared);
        ZT_SCOPE("requestSyncOff");
        Outgoing out;
        {
            QMutexLocker lock(&shared->mutex);
            if (shared->address().isEmpty()) {
                lock.unlock();
                shared->reportError();
                throw ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject());
            }
            out = prepareJsonCall(*shared, shared->address(), QStringLiteral("/sync-off"), Bearer, defaultTimeoutMs);
        }
        try {
            return perform(out);
        } catch (const NetworkException &) {
            shared->reportError();
            throw;
        }
    });
}

APIFuture ZTAPI::requestSyncDB(const QJsonObject &body, qint64 update_at, const QStringList &tables)
{
    std::shared_ptr<Shared> shared = d;
    return QtConcurrent::run([shared, body, update_at, tables]() -> QJsonObject {
        // A failed refresh fails the call as it is, without counting a failed exchange.
        refreshIfExpired(shared);
        ZT_SCOPE("requestSyncDB");
        Outgoing out;
        {
            QMutexLocker lock(&shared->mutex);
            if (shared->address().isEmpty()) {
                lock.unlock();
                shared->reportError();
                throw ZTAPIException(QNetworkReply::HostNotFoundError, QJsonObject());
            }
            out = prepareJsonCall(*shared, shared->address(), QStringLiteral("/sync-db"), Bearer, defaultTimeoutMs);
        }
        QUrlQuery query;
        for (const QString &table : tables)
            query.addQueryItem(QStringLiteral("return_only[]"), table);
        query.addQueryItem(QStringLiteral("updated_after"), QString::number(update_at));
        QUrl url = out.request.url();
        url.setQuery(query);
        out.request.setUrl(url);
        out.request.setRawHeader("Accept-Encoding", "gzip");
        out.request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        out.gzipAnswer = true;
        out.body = compact(body);
        try {
            return perform(out);
        } catch (const NetworkException &) {
            shared->reportError();
            throw;
        }
    });
}

APIFuture ZTAPI::requestSyncDB(const QJsonObject &body, qint64 update_at)
{
    return requestSyncDB(body, update_at, QStringList());
}

QString ZTAPI::accessToken() const
{
    QMutexLocker lock(&d->mutex);
    return d->accessToken;
}
