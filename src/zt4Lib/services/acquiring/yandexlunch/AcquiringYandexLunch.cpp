#include "AcquiringYandexLunch.h"

#include "core/exceptions/NetworkException.h"
#include "services/acquiring/AcquiringAddresses.h"
#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/AcquiringOperation.h"
#include "services/api/AsyncHttpReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The general format with 6 significant digits: 123.45, 1, 12345.7.
QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

AcquiringYandexLunch::AcquiringYandexLunch(const QJsonObject &json, QObject *parent)
    : IAcquiringDevice(json, parent)
    , authorizationToken(json.value(QLatin1String("token")).toString())
    , vatWords{
          {QStringLiteral("no"), QStringLiteral("nds_none")},     {QStringLiteral("vat0"), QStringLiteral("nds_0")},
          {QStringLiteral("vat5"), QStringLiteral("nds_5")},      {QStringLiteral("vat7"), QStringLiteral("nds_7")},
          {QStringLiteral("vat10"), QStringLiteral("nds_10")},    {QStringLiteral("vat20"), QStringLiteral("nds_20")},
          {QStringLiteral("vat105"), QStringLiteral("nds_5_105")}, {QStringLiteral("vat107"), QStringLiteral("nds_7_107")},
          {QStringLiteral("vat110"), QStringLiteral("nds_10_110")}, {QStringLiteral("vat120"), QStringLiteral("nds_20_120")},
      }
    , m_payBaseUrl(acquiringAddress(payBaseUrlKey))
    , m_cancelBaseUrl(acquiringAddress(cancelBaseUrlKey))
{
}

void AcquiringYandexLunch::setBaseUrls(const QString &payBaseUrl, const QString &cancelBaseUrl)
{
    m_payBaseUrl = payBaseUrl;
    m_cancelBaseUrl = cancelBaseUrl;
}

QJsonObject AcquiringYandexLunch::configureJson(const QList<AcquiringItem> &items) const
{
    QJsonArray lines;
    for (const AcquiringItem &item : items) {
        lines.append(QJsonObject{
            {QStringLiteral("price"), general(float(item.price) / 100.0f)},
            {QStringLiteral("quantity"), general(item.quantity)},
            {QStringLiteral("vat"), vatWords.value(item.vat)},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("tin"), item.tin},
        });
    }
    const AcquiringItem first = items.value(0);
    return {
        {QStringLiteral("user_code"), first.userCode},
        {QStringLiteral("idempotency_key"), first.receiptUuid},
        {QStringLiteral("currency"), QStringLiteral("RUB")},
        {QStringLiteral("mcc"), 5814},
        {QStringLiteral("items"), lines},
    };
}

QFuture<AcquiringResponse> AcquiringYandexLunch::purchase(int, QList<AcquiringItem> items)
{
    return send(m_payBaseUrl, QStringLiteral("/v1/payment/pay"), configureJson(items), true);
}

QFuture<AcquiringResponse> AcquiringYandexLunch::refund(int, QString systemUuid, QList<AcquiringItem>)
{
    return send(m_cancelBaseUrl, QStringLiteral("/v1/payment/cancel"),
                QJsonObject{{QStringLiteral("order_id"), systemUuid}}, false);
}

QFuture<AcquiringResponse> AcquiringYandexLunch::result()
{
    return QtFuture::makeReadyFuture(AcquiringResponse(QJsonObject()));
}

QFuture<AcquiringResponse> AcquiringYandexLunch::compare()
{
    return QtFuture::makeReadyFuture(AcquiringResponse(QJsonObject()));
}

QFuture<AcquiringResponse> AcquiringYandexLunch::send(const QString &baseUrl, const QString &path,
                                                      const QJsonObject &body, bool payment) const
{
    if (baseUrl.isEmpty()) {
        QPromise<AcquiringResponse> promise;
        promise.start();
        promise.setException(AcquiringException(SettingsNotFound));
        promise.finish();
        return promise.future();
    }
    QNetworkRequest request(QUrl(baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("X-Authorization", authorizationToken.toUtf8());
    return AsyncHttpReply::post(request, QJsonDocument(body).toJson(QJsonDocument::Compact), false, m_timeoutMs)
        .then([payment](QNetworkReply *reply) {
            const QByteArray bytes = reply->readAll();
            const QNetworkReply::NetworkError error = reply->error();
            reply->deleteLater();
            if (error != QNetworkReply::NoError)
                throw NetworkException(error, 1, QJsonObject());
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            // Absent keys travel as null, which the answer reads as its default.
            QJsonObject json{
                {QStringLiteral("errorString"), answer.value(QLatin1String("message"))},
                {QStringLiteral("errorCode"), answer.value(QLatin1String("code"))},
                {QStringLiteral("message"), answer.value(QLatin1String("description"))},
            };
            if (payment) {
                json.insert(QStringLiteral("operation"), AcquiringOperation::PURCHASE);
                json.insert(QStringLiteral("result"),
                            answer.value(QLatin1String("status")).toString() == QLatin1String("completed"));
                json.insert(QStringLiteral("operationUuid"), answer.value(QLatin1String("order_id")));
            } else {
                json.insert(QStringLiteral("operation"), AcquiringOperation::REFUND);
                json.insert(QStringLiteral("result"), answer.isEmpty());
            }
            return AcquiringResponse(json);
        });
}
