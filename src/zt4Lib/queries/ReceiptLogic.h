#pragma once

#include "records/LegalEntity.h"
#include "records/Order.h"
#include "records/Receipt.h"
#include "records/ReceiptFiscal.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptPayment.h"

#include <QFuture>
#include <QList>
#include <QString>

// Answers the flows' questions about one receipt. A value that holds only its
// key; every call runs one SELECT (see QueryAnswers.h for threads and failures).
class ReceiptLogic
{
public:
    explicit ReceiptLogic(const QString &receiptUuid);

    QString receiptUuid() const { return m_receiptUuid; }

    // The live sale receipt of the order for the legal entity and taxation: the
    // receipt a new line goes into. Return receipts are never found, so a sale
    // line cannot land in one. The key is not used.
    QFuture<Receipt> search(const QString &orderUuid, int legalEntityId, const QString &taxation) const;
    // The receipt row, soft-deleted or not.
    QFuture<Receipt> receipt() const;
    // Live lines of a menu position, newest first; a recipe id of 0 takes any recipe.
    QFuture<QList<ReceiptItem>> groupsItems(int menuId, int recipeId) const;
    QFuture<QList<ReceiptItem>> items() const;
    QFuture<int> countInWork(int menuId) const;
    // Sum of the live lines' totals, in kopecks.
    QFuture<int> totalItems() const;
    QFuture<QList<ReceiptPayment>> listPayment() const;
    QFuture<ReceiptFiscal> receiptFiscal() const;
    // A record this terminal's register made, or one naming no terminal: another
    // terminal's document is no sale of this one.
    QFuture<ReceiptFiscal> receiptFiscalOf(const QString &terminalUuid) const;
    // A live line is blocked by the EGAIS check.
    QFuture<bool> hasBlockItems() const;
    // A live line sells strong alcohol, so paying the receipt takes the EGAIS steps.
    QFuture<bool> needEgais() const;
    // Any line, soft-deleted ones included, sold strong alcohol: asked after the
    // last lines were removed with the receipt, to withdraw its EGAIS order.
    QFuture<bool> needEgaisWithdrawal() const;
    // A live line other than the given ones remains; an empty list excludes nothing.
    QFuture<bool> existItem(const QList<QString> &itemUuids) const;
    QFuture<Order> order() const;
    QFuture<LegalEntity> legalEntity() const;

private:
    QString m_receiptUuid;
};
