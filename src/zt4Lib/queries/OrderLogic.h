#pragma once

#include "records/Keg.h"
#include "records/KegAction.h"
#include "records/Order.h"
#include "records/OrderDelivery.h"
#include "records/Receipt.h"
#include "records/ReceiptFiscal.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"
#include "records/ReceiptPayment.h"

#include <QFuture>
#include <QList>
#include <QString>

// Answers the flows' questions about one order. A value that holds only its
// key; every call runs one SELECT (see QueryAnswers.h for threads and
// failures). A receipt type is "full" or "return", compared exactly.
class OrderLogic
{
public:
    explicit OrderLogic(const QString &orderUuid);

    QString orderUuid() const { return m_orderUuid; }

    // The order row, soft-deleted or not.
    QFuture<Order> order() const;
    QFuture<OrderDelivery> delivery() const;
    // Live lines of every receipt of the order, both types.
    QFuture<int> receiptItemCount() const;
    // No live unpaid sale receipt is left; an order without receipts is closed.
    QFuture<bool> isClosedOrder() const;
    QFuture<bool> haveItemsInWork() const;
    QFuture<QList<ReceiptPayment>> listPayment(const QString &receiptType) const;
    // Live receipts of the type with exactly these printed and paid flags.
    QFuture<QList<Receipt>> currentReceipts(const QString &receiptType, bool printed, bool paid) const;
    QFuture<QList<Receipt>> receipts(const QString &receiptType) const;
    // Live lines of a menu position; a recipe id of 0 takes any recipe.
    QFuture<QList<ReceiptItem>> itemsByMenuId(int menuId, int recipeId) const;
    // Live sold lines that no live return line points to.
    QFuture<QList<ReceiptItem>> notReturnItems(const QString &receiptType) const;
    QFuture<QList<ReceiptItem>> items(const QString &receiptType) const;
    QFuture<QList<ReceiptFiscal>> receiptsFiscal(const QString &receiptType) const;
    // Kegs poured for live lines of the order, each once.
    QFuture<QList<Keg>> kegs() const;
    QFuture<QList<KegAction>> kegActions() const;
    // The receipt of some live line of the menu position.
    QFuture<QString> anyReceiptUuid(int menuId) const;
    // The newest live line of the menu position.
    QFuture<QString> anyItemUuid(int menuId) const;
    // Live modifier lines of live lines.
    QFuture<QList<ReceiptItemRecipeChange>> receiptItemRecipeChange() const;

private:
    QString m_orderUuid;
};
