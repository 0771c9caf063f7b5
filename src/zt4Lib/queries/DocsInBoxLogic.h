#pragma once

#include "services/docsInBox/egais/DocsInBox.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>

// Questions about the EGAIS outbox (`docs_in_box`) and the figures of one
// reported product. A value holding one key, the uuid of an outbox row; only
// docsInBox and cashMashine read it, the others take the receipt as argument.
// One statement each; a failed statement ends the future with DBException.
class DocsInBoxLogic
{
public:
    explicit DocsInBoxLogic(QString uuid = QString());

    QString uuid() const { return m_uuid; }

    // The row of the key; a default row when there is none.
    QFuture<DocsInBox> docsInBox() const;
    // Unsent rows created no more than a day before now, oldest first.
    QFuture<QList<DocsInBox>> listIsNotSend() const;
    // The same against a given now, in seconds since the epoch.
    QFuture<QList<DocsInBox>> listIsNotSend(qint64 nowSecs) const;
    // The integrator items of the receipt whose latest operation is an add or a change.
    QFuture<QList<DocsInBox>> listForOrder(const QString &receiptUuid) const;
    // "cashMachine" of the key row's close body; empty when it has none.
    QFuture<QString> cashMashine() const;
    // The identity of the receipt's latest accepted close; empty when none.
    QFuture<QString> receiptIdentityUuid(const QString &receiptUuid) const;
    // The integrator item id of the receipt's latest row of that recipe / nomenclature.
    QFuture<QString> byReceiptAndRecipe(const QString &receiptUuid, int recipeId) const;
    QFuture<QString> byReceiptAndNomenclature(const QString &receiptUuid, int nomenclatureId) const;
    // More live items of the product in the receipt than the threshold.
    QFuture<bool> hasCountByRecipeId(const QString &receiptUuid, int recipeId, int threshold) const;
    QFuture<bool> hasCountByNomenclatureId(const QString &receiptUuid, int nomenclatureId, int threshold) const;
    QFuture<bool> successClosed(const QString &receiptUuid) const;
    // True when no unsent row of the receipt created before createdAt (ms)
    // holds this one back: one of the product, or any with allRows.
    QFuture<bool> allSendWithRecipe(const QString &receiptUuid, int recipeId, long long createdAt, bool allRows) const;
    QFuture<bool> allSendWithNomenclature(const QString &receiptUuid, int nomenclatureId, long long createdAt,
                                          bool allRows) const;
    // The item body of the product as it stands: uuid, id, summed price in roubles, item count.
    QFuture<QJsonObject> dxbxItemsByRecipeId(const QString &receiptUuid, int recipeId) const;
    QFuture<QJsonObject> dxbxItemsByNomenclatureId(const QString &receiptUuid, int nomenclatureId) const;

private:
    QString m_uuid;
};
