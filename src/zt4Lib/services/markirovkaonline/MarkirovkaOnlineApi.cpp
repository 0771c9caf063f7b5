#include "MarkirovkaOnlineApi.h"

#include "MarkirovkaOnlineAddresses.h"
#include "core/PoolWork.h"
#include "core/exceptions/NetworkException.h"
#include "services/api/AsyncHttpReply.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

QNetworkRequest operatorRequest(const QString &url, const QString &apiKey)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-API-KEY", apiKey.toLocal8Bit());
    return request;
}

} // namespace

MarkirovkaOnlineApi::MarkirovkaOnlineApi(QObject *parent)
    : QObject(parent)
    , m_baseUrl(MarkirovkaOnlineAddresses::sandbox())
{
}

void MarkirovkaOnlineApi::setBaseUrl(const QString &baseUrl)
{
    QMutexLocker lock(&m_mutex);
    m_baseUrl = baseUrl;
}

QString MarkirovkaOnlineApi::baseUrl() const
{
    QMutexLocker lock(&m_mutex);
    return m_baseUrl;
}

void MarkirovkaOnlineApi::setTimeout(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    m_timeoutMs = timeoutMs;
}

int MarkirovkaOnlineApi::timeout() const
{
    QMutexLocker lock(&m_mutex);
    return m_timeoutMs;
}

QFuture<QList<QString>> MarkirovkaOnlineApi::requestCDNs(const QString &apiKey)
{
    const QNetworkRequest request = operatorRequest(baseUrl() + QStringLiteral("/api/v4/true-api/cdn/info"), apiKey);
    return AsyncHttpReply::get(request, false).then([](QNetworkReply *reply) {
        const QByteArray body = reply->readAll();
        const QNetworkReply::NetworkError error = reply->error();
        reply->deleteLater();
        if (error != QNetworkReply::NoError)
            throw NetworkException(error, 1, QJsonObject());
        QList<QString> hosts;
        const QJsonArray list = QJsonDocument::fromJson(body).object().value(QLatin1String("hosts")).toArray();
        for (const QJsonValue &host : list)
            hosts << host.toObject().value(QLatin1String("host")).toString();
        return hosts;
    });
}

QFuture<qint64> MarkirovkaOnlineApi::requestPingCDN(const QString &host, const QString &apiKey)
{
    const QNetworkRequest request = operatorRequest(host + QStringLiteral("/api/v4/true-api/cdn/health/check"), apiKey);
    auto stopwatch = std::make_shared<QElapsedTimer>();
    stopwatch->start();
    return AsyncHttpReply::get(request, false).then([stopwatch](QNetworkReply *reply) {
        const qint64 elapsed = stopwatch->elapsed();
        const QNetworkReply::NetworkError error = reply->error();
        reply->deleteLater();
        if (error != QNetworkReply::NoError)
            throw NetworkException(error, 1, QJsonObject());
        return elapsed;
    });
}

QFuture<MarkirovkaOnlineResponse> MarkirovkaOnlineApi::requestCheckMarkCode(const QByteArray &code,
                                                                           const QString &host,
                                                                           const QString &apiKey,
                                                                           const QString &fiscalDriveNumber)
{
    const QString text = QString::fromUtf8(QByteArray::fromBase64(code));
    QJsonObject body;
    body.insert(QStringLiteral("codes"), QJsonArray{text});
    body.insert(QStringLiteral("fiscalDriveNumber"), fiscalDriveNumber);
    const QNetworkRequest request = operatorRequest(host + QStringLiteral("/api/v4/true-api/codes/check"), apiKey);
    // Asked from the code check's pool thread and from a repeat on a request's thread,
    // where the request holds nothing: attached on a stand-in.
    return PoolWork::over(
        AsyncHttpReply::post(request, QJsonDocument(body).toJson(QJsonDocument::Compact), false, timeout()),
        [](QFuture<QNetworkReply *> replying) {
            return replying.then([](QNetworkReply *reply) {
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
                const QNetworkReply::NetworkError error = reply->error();
                reply->deleteLater();
                if (error != QNetworkReply::NoError)
                    throw NetworkException(error, status, answer);
                return MarkirovkaOnlineResponse(answer);
            });
        });
}
