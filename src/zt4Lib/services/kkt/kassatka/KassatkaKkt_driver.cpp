#include "KassatkaKkt_driver.h"

#include "services/api/AsyncHttpReply.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUuid>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

KassatkaKkt_driver::KassatkaKkt_driver(QObject *parent)
    : QObject(parent)
{
}

void KassatkaKkt_driver::setConnectionParams(const QString &address, const QString &certificatePath,
                                             const QString &privateKeyPath, const QString &userId,
                                             const QString &deviceName)
{
    QString trimmed = address.trimmed();
    if (trimmed.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        m_isCloud = true;
        m_userId = userId;
        m_deviceName = deviceName;
        m_clientCertificate = QSslCertificate(readFile(certificatePath), QSsl::Pem);
        m_clientKey = QSslKey(readFile(privateKeyPath), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    } else if (trimmed.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)) {
        m_isCloud = false;
    }
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    m_address = trimmed;
}

QString KassatkaKkt_driver::generateRequestId() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

KassatkaKkt_driver::KassatkaAnswer KassatkaKkt_driver::answerFromReply(int networkError, const QString &networkErrorText,
                                                                       const QByteArray &body)
{
    KassatkaAnswer answer;
    if (networkError != QNetworkReply::NoError) {
        answer.errorCode = networkError;
        answer.errorText = networkErrorText;
        return answer;
    }
    answer.body = QString::fromUtf8(body);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue response = document.object().value(QStringLiteral("Response"));
    if (!document.isObject() || !response.isObject())
        return answer;
    const QJsonObject status = response.toObject();
    // Some answers carry the error number as text.
    const QJsonValue code = status.value(QStringLiteral("Error"));
    const int error = code.isString() ? code.toString().trimmed().toInt() : code.toInt(0);
    if (error != 0) {
        answer.errorCode = error;
        answer.errorText = status.value(QStringLiteral("ErrorMessages")).toString();
    }
    return answer;
}

QFuture<KassatkaKkt_driver::KassatkaAnswer> KassatkaKkt_driver::execTask(const QString &command,
                                                                        const QJsonObject &body)
{
    if (command.isEmpty())
        return QtFuture::makeReadyFuture(KassatkaAnswer{QString(), notSupportedCode, QString()});

    QJsonObject envelope = body;
    envelope.insert(QStringLiteral("RequestId"), generateRequestId());
    if (m_isCloud) {
        envelope.insert(QStringLiteral("ClientId"), m_userId);
        envelope.insert(QStringLiteral("Device"), m_deviceName);
    }

    QNetworkRequest request(QUrl(m_address + apiPath + command, QUrl::TolerantMode));
    if (m_isCloud) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(m_clientCertificate);
        ssl.setPrivateKey(m_clientKey);
        request.setSslConfiguration(ssl);
    }
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));

    const QByteArray payload = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    return AsyncHttpReply::post(request, payload, false, m_timeoutMs)
        .then(QtFuture::Launch::Sync, [](QNetworkReply *reply) {
            const bool failed = reply->error() != QNetworkReply::NoError;
            const KassatkaAnswer answer =
                answerFromReply(reply->error(), failed ? reply->errorString() : QString(), failed ? QByteArray() : reply->readAll());
            reply->deleteLater();
            return answer;
        });
}

QFuture<bool> KassatkaKkt_driver::checkConnection()
{
    return execTask(QStringLiteral("NoOperation"), QJsonObject{{QStringLiteral("Password"), m_operatorPassword}})
        .then(QtFuture::Launch::Sync, [](const KassatkaAnswer &answer) { return answer.errorCode == 0; });
}
