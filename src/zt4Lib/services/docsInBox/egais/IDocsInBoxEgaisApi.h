#pragma once

#include "DxbxHeader.h"
#include "DxbxItem.h"
#include "core/Futures.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>

// The integrator's EGAIS API of one legal entity. Every call sends one request;
// a refusal ends the future with DocsInBoxException, a time-out with the
// network exception. Callable from any thread once initialised.
class IDocsInBoxEgaisApi : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IDocsInBoxEgaisApi() override = default;

    virtual VoidFuture requestAddReceiptItem(const QString &itemId, const QString &orderId, const DxbxItem &item) = 0;
    virtual VoidFuture requestChangeReceiptItem(const QString &itemId, const QString &orderId,
                                                const DxbxItem &item) = 0;
    virtual VoidFuture requestDeleteReceiptItem(const QString &itemId, const QString &orderId) = 0;
    // Answers the integrator's answer object.
    virtual QFuture<QJsonObject> requestCloseOrder(const QJsonObject &body, const QString &orderId) = 0;
    virtual VoidFuture requestDeleteOrder(const QString &orderId) = 0;
    virtual VoidFuture requestReturnOrder(const QString &identity) = 0;
    virtual void init(const DxbxHeader &header, const QString &baseUrl) = 0;
};
