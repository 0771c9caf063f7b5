#include "DocsInBoxMarkingApi.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "services/api/AsyncHttpReply.h"
#include "services/docsInBox/egais/DocsInBoxException.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QUrl>

DocsInBoxMarkingApi::DocsInBoxMarkingApi(QObject *parent)
    : IDocsInBoxMarkingApi(parent)
{
}

void DocsInBoxMarkingApi::init(const DxbxMarkHeader &header, const QString &baseUrl)
{
    m_header = header;
    m_baseUrl = baseUrl;
}

QFuture<QJsonArray> DocsInBoxMarkingApi::selectDishes()
{
    return read(dishesPath);
}

QFuture<QJsonArray> DocsInBoxMarkingApi::selectDraft()
{
    return read(draftPath);
}

QFuture<QJsonArray> DocsInBoxMarkingApi::read(const QString &path) const
{
    // The base URL is used exactly as configured.
    QNetworkRequest request(QUrl(m_baseUrl + path, QUrl::TolerantMode));
    m_header.applyTo(request);
    // A time-out fails inside AsyncHttpReply and passes through unlogged. Asked
    // from a refresh's pool thread, where the request holds nothing: on a stand-in.
    return PoolWork::over(AsyncHttpReply::get(request, false), [](QFuture<QNetworkReply *> replying) {
        return replying.then([](QNetworkReply *reply) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QNetworkReply::NetworkError error = reply->error();
            const QByteArray body = reply->readAll();
            AsyncHttpReply::release(reply);

            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (error != QNetworkReply::NoError || status != 200) {
                const QString text =
                    document.isNull() ? QString() : QString::fromUtf8(document.toJson(QJsonDocument::Compact));
                Logger::debugInfo(QStringLiteral("Dxbx marking error: \"%1\"").arg(text), ZT_FILE, "read", __LINE__,
                                  Logger::Warning);
                throw DocsInBoxException(status, text);
            }
            // An object, or no JSON at all, reads as an empty list.
            return document.array();
        });
    });
}
