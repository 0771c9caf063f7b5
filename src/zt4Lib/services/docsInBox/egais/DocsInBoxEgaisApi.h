#pragma once

#include "IDocsInBoxEgaisApi.h"

#include <QByteArray>
#include <QNetworkRequest>

class QNetworkReply;

// The integrator client over HTTP: fixed paths under the configured base URL,
// the six headers, 200 as the only acceptance, 2 500 ms per request, no retry.
class DocsInBoxEgaisApi : public IDocsInBoxEgaisApi
{
    Q_OBJECT
public:
    static constexpr int timeoutMs = 2500;

    explicit DocsInBoxEgaisApi(QObject *parent = nullptr);

    VoidFuture requestAddReceiptItem(const QString &itemId, const QString &orderId, const DxbxItem &item) override;
    VoidFuture requestChangeReceiptItem(const QString &itemId, const QString &orderId, const DxbxItem &item) override;
    VoidFuture requestDeleteReceiptItem(const QString &itemId, const QString &orderId) override;
    QFuture<QJsonObject> requestCloseOrder(const QJsonObject &body, const QString &orderId) override;
    VoidFuture requestDeleteOrder(const QString &orderId) override;
    VoidFuture requestReturnOrder(const QString &identity) override;
    void init(const DxbxHeader &header, const QString &baseUrl) override;

private:
    QNetworkRequest request(const QString &path) const;
    QString itemPath(const QString &itemId, const QString &orderId) const;

    DxbxHeader m_header;
    QString m_baseUrl;
};
