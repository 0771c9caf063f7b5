#include "DocsInBoxCommon.h"

#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "models/ReceiptItemModel.h"
#include "db/SqlTransaction.h"
#include "models/SyncModel.h"
#include "records/ReceiptItem.h"
#include "services/api/AsyncHttpReply.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

namespace DocsInBoxCommon {

namespace {
const QString kId = QStringLiteral("nomenclatureId");
const QString kCode = QStringLiteral("nomenclatureCode");
const QString kPrice = QStringLiteral("price");
const QString kQuantity = QStringLiteral("quantity");
} // namespace

DxbxItem dxbxItemFromJson(const QJsonObject &json)
{
    DxbxItem item;
    const QJsonValue id = json.value(kId);
    item.nomenclatureId = id.isString() ? id.toString() : QString();
    const QJsonValue code = json.value(kCode);
    item.nomenclatureCode = code.isDouble() ? code.toInt() : 0;
    const QJsonValue price = json.value(kPrice);
    item.price = price.isDouble() ? price.toDouble() : 0.0;
    const QJsonValue quantity = json.value(kQuantity);
    item.quantity = quantity.isDouble() ? quantity.toInt() : 0;
    return item;
}

QJsonObject bodyToJson(const DxbxItem &item)
{
    return {{kId, item.nomenclatureId}, {kCode, item.nomenclatureCode}, {kPrice, item.price}, {kQuantity, item.quantity}};
}

QString bodyToStr(const DxbxItem &item)
{
    return QString::fromUtf8(QJsonDocument(bodyToJson(item)).toJson(QJsonDocument::Compact));
}

DxbxItem bodyFromStr(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isNull() || !document.isObject())
        return DxbxItem();
    return dxbxItemFromJson(document.object());
}

QJsonObject createBodyForOrder(const QString &identity, int shiftNumber, int receiptNumber,
                               const QString &cashMachine, const QList<DocsInBox> &rows)
{
    const QJsonObject receipt{
        {QStringLiteral("identity"), identity},
        {QStringLiteral("date"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
        {QStringLiteral("number"), receiptNumber},
        {QStringLiteral("cashMachine"), cashMachine},
        {QStringLiteral("shift"), shiftNumber},
    };
    QJsonArray items;
    for (const DocsInBox &row : rows) {
        QJsonObject item = QJsonDocument::fromJson(row.body.toUtf8()).object();
        item.insert(QStringLiteral("identity"), row.dxbx_item_uuid);
        const QJsonValue price = item.value(kPrice);
        item.insert(kPrice, price.isDouble() ? price.toDouble() : 0.0);
        items.append(item);
    }
    return {{QStringLiteral("receipt"), receipt}, {QStringLiteral("items"), items}};
}

void updateItem(const ReceiptItem &item, ReceiptItemModel *store, SyncModel *queue, const QString &status,
                const QString &description)
{
    ReceiptItem copy = item;
    copy.set_egais_status(status);
    copy.set_egais_description(description);
    copy.set_updated_at(QDateTime::currentSecsSinceEpoch());
    // The line and its queue row are stored together or not at all.
    SqlTransaction::together([store, queue, &copy] {
        store->insert(copy).waitForFinished();
        queue->insertV2(&copy).waitForFinished();
    }).waitForFinished();
}

QFuture<QString> getHtmlReceiptFromUrl(const QString &url)
{
    const QUrl address(url, QUrl::TolerantMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The address comes from the integrator's answer: a local file or
        // resource is never read on its say-so.
        QPromise<QString> refused;
        refused.start();
        refused.setException(TextException(QObject::tr("Недопустимый адрес чека ЕГАИС"), url.left(64)));
        refused.finish();
        return refused.future();
    }
    // Asked from a receipt close's pool thread, where the request holds nothing: on a stand-in.
    return PoolWork::over(AsyncHttpReply::get(QNetworkRequest(address), false), [](QFuture<QNetworkReply *> replying) {
        return replying.then([](QNetworkReply *reply) {
            const QNetworkReply::NetworkError error = reply->error();
            const QString errorText = reply->errorString();
            const QByteArray body = reply->readAll();
            reply->deleteLater();
            if (error != QNetworkReply::NoError)
                throw TextException(errorText, QString());
            return QString::fromUtf8(body);
        });
    });
}

} // namespace DocsInBoxCommon
