#pragma once

#include "IFlow.h"

#include "records/KegAction.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QList>

// Sets a new weight or volume on a line of a dish sold by weight or volume:
// the line is retired and a new one takes its place with the new quantity,
// its modifiers re-priced, its discount applied again and, for a pour, the
// keg's volume corrected; then the order is recalculated.
class ReceiptItemBulkQtyFlow : public IFlow
{
public:
    ReceiptItemBulkQtyFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

    struct RecipeSum
    {
        int sum = 0;
        QList<ReceiptItemRecipeChange> lines;
    };

private:
    FlowResult work();
    // The old line's modifier lines moved to the new line and priced for its quantity.
    RecipeSum changeRecipe(const ReceiptItem &newItem, const ReceiptItem &oldItem);
    void calculateDiscount(ReceiptItem &newItem, const ReceiptItem &oldItem, int modifierSum);
    QList<ReceiptItemRecipeChange> calculateDiscountRecipe(const QString &type, int value, const ReceiptItem &item,
                                                           int modifierSum);
    // Whether the option of a modifier line belongs to a modifier of type "change".
    bool isChangeOption(int recipeChangeToId) const;
    // Gives the old pour back to its keg, whose key the caller holds, and
    // records the new one.
    void pour(KegAction oldAction, const ReceiptItem &newItem, const ReceiptItem &oldItem, qint64 userId);

    QString m_uuid;
    double m_qty;
    QString m_cause;
    QList<ReceiptItemRecipeChange> m_lines;
};
