#include "MarkirovkaOfflineApi.h"

#include "LMCHZApiException.h"
#include "core/PoolWork.h"
#include "services/api/AsyncHttpReply.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>

namespace {

// The answer's object; the reply is released whether it reads or throws.
QJsonObject takeJson(QNetworkReply *reply)
{
    const auto release = qScopeGuard([reply] { reply->deleteLater(); });
    return MarkirovkaOfflineApi::networkReplyToJson(reply);
}

} // namespace

void MarkirovkaOfflineApi::initApiConfig(const MarkirovkaOfflineConfig::InstanceConfig &entry, const QString &token,
                                         const QString &clientId)
{
    m_token = token;
    m_clientId = clientId;
    m_login = entry.login;
    m_password = entry.password;
    m_baseUrl = QStringLiteral("%1://%2:%3")
                    .arg(entry.useHttps ? QStringLiteral("https") : QStringLiteral("http"), entry.ip)
                    .arg(entry.port);
}

void MarkirovkaOfflineApi::initApiConfig(const QString &token, const QString &clientId, const QString &login,
                                         const QString &password, const QString &baseUrl)
{
    m_token = token;
    m_clientId = clientId;
    m_login = login;
    m_password = password;
    m_baseUrl = baseUrl;
}

QNetworkRequest MarkirovkaOfflineApi::request(const QString &path) const
{
    QNetworkRequest request(QUrl(m_baseUrl + path, QUrl::TolerantMode));
    const QByteArray credential = QStringLiteral("%1:%2").arg(m_login, m_password).toLocal8Bit();
    request.setRawHeader("Authorization", QStringLiteral("Basic %1").arg(QString::fromLatin1(credential.toBase64())).toLocal8Bit());
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    if (!m_clientId.isEmpty())
        request.setRawHeader("X-ClientId", m_clientId.toUtf8());
    return request;
}

QJsonObject MarkirovkaOfflineApi::networkReplyToJson(QNetworkReply *reply)
{
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    if (reply->error() != QNetworkReply::NoError)
        throw LMCHZApiException(reply->error(), body);
    return body;
}

QFuture<int> MarkirovkaOfflineApi::init()
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), m_token}}).toJson(QJsonDocument::Indented);
    return AsyncHttpReply::post(request(QStringLiteral("/api/v1/init")), body, false, timeoutMs)
        .then([](QNetworkReply *reply) {
            const QNetworkReply::NetworkError error = reply->error();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->deleteLater();
            if (error != QNetworkReply::NoError) {
                throw LMCHZApiException(
                    error, {{QStringLiteral("description"),
                             QCoreApplication::translate("MarkirovkaOfflineApi", "Произошла ошибка при инициализации ЛМ ЧЗ")}});
            }
            return status;
        });
}

QFuture<StatusResponse> MarkirovkaOfflineApi::getStatus()
{
    return AsyncHttpReply::get(request(QStringLiteral("/api/v1/status")), false).then([](QNetworkReply *reply) {
        const StatusResponse status(takeJson(reply));
        if (status.hasError)
            throw LMCHZApiException(QNetworkReply::NoError, {{QStringLiteral("description"), status.errorText}});
        return status;
    });
}

QFuture<MarkirovkaOfflineResponse> MarkirovkaOfflineApi::outCheck(const QByteArray &code)
{
    const QJsonObject body{{QStringLiteral("cis_list"), QJsonArray{QString::fromUtf8(code)}}};
    // Asked from the code check's pool thread, where the request holds nothing: on a stand-in.
    return PoolWork::over(AsyncHttpReply::post(request(QStringLiteral("/api/v1/cis/outCheck")),
                                               QJsonDocument(body).toJson(QJsonDocument::Indented), false, timeoutMs),
                          [](QFuture<QNetworkReply *> replying) {
                              return replying.then(
                                  [](QNetworkReply *reply) { return MarkirovkaOfflineResponse(takeJson(reply)); });
                          });
}
