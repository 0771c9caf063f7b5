#pragma once

#include "records/KegAction.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QFuture>
#include <QList>
#include <QString>

// Answers the flows' questions about one receipt line. A value that holds only
// its key; every call runs one SELECT (see QueryAnswers.h for threads and failures).
class ReceiptItemLogic
{
public:
    explicit ReceiptItemLogic(const QString &itemUuid);

    QString itemUuid() const { return m_itemUuid; }

    // The line, soft-deleted or not.
    QFuture<ReceiptItem> item() const;
    // The return line of a sold line, soft-deleted or not. The key is not used.
    QFuture<ReceiptItem> byReturnItem(const QString &soldItemUuid) const;
    QFuture<KegAction> kegAction() const;
    QFuture<QList<ReceiptItemRecipeChange>> receiptItemRecipeChanges() const;
    // The modifier line of that uuid, soft-deleted or not. The key is not used.
    QFuture<ReceiptItemRecipeChange> recipeChange(const QString &uuid) const;
    // A live line of any receipt carries exactly this marking code, so it was
    // sold already. The key is not used.
    QFuture<bool> isContainsCode(const QString &markcode) const;
    // The stock item of the line's menu position; 0 when it has none.
    QFuture<int> nomenclatureId() const;

private:
    QString m_itemUuid;
};
