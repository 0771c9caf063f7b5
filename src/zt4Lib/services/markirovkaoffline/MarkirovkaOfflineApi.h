#pragma once

#include "IMarkirovkaApi.h"
#include "env/configs/MarkirovkaOfflineConfig.h"

#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>

class QNetworkReply;

// The HTTP client of one local marking module: initialisation, status and the
// code check, each with Basic authentication. Its settings are secrets or
// addresses from configuration and never reach the log.
class MarkirovkaOfflineApi : public IMarkirovkaApi
{
    Q_OBJECT
public:
    static constexpr int timeoutMs = 30000;

    MarkirovkaOfflineApi() = default;

    void initApiConfig(const MarkirovkaOfflineConfig::InstanceConfig &entry, const QString &token,
                       const QString &clientId);
    void initApiConfig(const QString &token, const QString &clientId, const QString &login, const QString &password,
                       const QString &baseUrl);
    QString baseUrl() const { return m_baseUrl; }

    QFuture<int> init() override;
    QFuture<StatusResponse> getStatus() override;
    QFuture<MarkirovkaOfflineResponse> outCheck(const QByteArray &code) override;

    // The answer's JSON object (empty when the body is none); throws
    // LMCHZApiException with the error and the object when the reply failed.
    static QJsonObject networkReplyToJson(QNetworkReply *reply);

private:
    QNetworkRequest request(const QString &path) const;

    QString m_baseUrl;
    QString m_login;
    QString m_password;
    QString m_token;
    QString m_clientId;
};
