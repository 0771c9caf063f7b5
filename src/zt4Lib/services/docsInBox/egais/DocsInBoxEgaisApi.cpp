#include "DocsInBoxEgaisApi.h"

#include "DocsInBoxCommon.h"
#include "DocsInBoxException.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "services/api/AsyncHttpReply.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QUrl>

namespace {

const QString kOrders = QStringLiteral("/api/integration/egais/v2/orders/");
const QString kReceipts = QStringLiteral("/api/integration/egais/v2/receipts/");

struct Answer
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

Answer take(QNetworkReply *reply)
{
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->error();
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

// Anything but a clean 200 is a refusal carrying the body, re-serialised compactly.
void refuseUnlessAccepted(const Answer &answer)
{
    if (answer.error == QNetworkReply::NoError && answer.status == 200)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    const QString description =
        document.isNull() ? QString() : QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    Logger::debugInfo(QStringLiteral("Egais error: ") + description, ZT_FILE, "reply", __LINE__, Logger::Warning);
    throw DocsInBoxException(answer.status, description);
}

void logBody(const QByteArray &body)
{
    Logger::debugInfo(QStringLiteral("Egais: body for request %1").arg(QString::fromUtf8(body)), ZT_FILE, "request",
                      __LINE__, Logger::Warning);
}

// The requests are asked from the outbox's pool threads, where they hold
// nothing: each answer step is attached on a stand-in of the reply.
VoidFuture settle(QFuture<QNetworkReply *> reply)
{
    return PoolWork::over(reply, [](QFuture<QNetworkReply *> replying) {
        return replying.then([](QNetworkReply *finished) { refuseUnlessAccepted(take(finished)); });
    });
}

} // namespace

DocsInBoxEgaisApi::DocsInBoxEgaisApi(QObject *parent)
    : IDocsInBoxEgaisApi(parent)
{
}

void DocsInBoxEgaisApi::init(const DxbxHeader &header, const QString &baseUrl)
{
    m_header = header;
    m_baseUrl = baseUrl;
}

QNetworkRequest DocsInBoxEgaisApi::request(const QString &path) const
{
    // The base URL is used exactly as configured.
    QNetworkRequest request(QUrl(m_baseUrl + path, QUrl::TolerantMode));
    m_header.applyTo(request);
    return request;
}

QString DocsInBoxEgaisApi::itemPath(const QString &itemId, const QString &orderId) const
{
    return kOrders + orderId + QStringLiteral("/items/") + itemId;
}

VoidFuture DocsInBoxEgaisApi::requestAddReceiptItem(const QString &itemId, const QString &orderId,
                                                    const DxbxItem &item)
{
    const QByteArray body = DocsInBoxCommon::bodyToStr(item).toUtf8();
    logBody(body);
    return settle(AsyncHttpReply::post(request(itemPath(itemId, orderId)), body, false, timeoutMs));
}

VoidFuture DocsInBoxEgaisApi::requestChangeReceiptItem(const QString &itemId, const QString &orderId,
                                                       const DxbxItem &item)
{
    const QByteArray body = DocsInBoxCommon::bodyToStr(item).toUtf8();
    logBody(body);
    return settle(AsyncHttpReply::put(request(itemPath(itemId, orderId)), body, false, timeoutMs));
}

VoidFuture DocsInBoxEgaisApi::requestDeleteReceiptItem(const QString &itemId, const QString &orderId)
{
    return settle(AsyncHttpReply::deleteResource(request(itemPath(itemId, orderId)), false, timeoutMs));
}

QFuture<QJsonObject> DocsInBoxEgaisApi::requestCloseOrder(const QJsonObject &body, const QString &orderId)
{
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    logBody(text);
    return PoolWork::over(
        AsyncHttpReply::post(request(kOrders + orderId + QStringLiteral("/close")), text, false, timeoutMs),
        [](QFuture<QNetworkReply *> replying) {
            return replying.then([](QNetworkReply *reply) {
                const Answer answer = take(reply);
                const QJsonDocument document = QJsonDocument::fromJson(answer.body);
                Logger::debugInfo(QStringLiteral("Egais: body answer ") +
                                      QString::fromUtf8(document.toJson(QJsonDocument::Indented)),
                                  ZT_FILE, "requestCloseOrder", __LINE__, Logger::Warning);
                refuseUnlessAccepted(answer);
                return document.isObject() ? document.object() : QJsonObject();
            });
        });
}

VoidFuture DocsInBoxEgaisApi::requestDeleteOrder(const QString &orderId)
{
    return settle(AsyncHttpReply::deleteResource(request(kOrders + orderId), false, timeoutMs));
}

VoidFuture DocsInBoxEgaisApi::requestReturnOrder(const QString &identity)
{
    return settle(
        AsyncHttpReply::put(request(kReceipts + identity + QStringLiteral("/return")), QByteArray(), false, timeoutMs));
}
