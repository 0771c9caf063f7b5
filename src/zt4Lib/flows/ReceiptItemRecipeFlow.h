#pragma once

#include "IFlow.h"

#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"
#include "records/RecipeChangeTo.h"

#include <QJsonArray>
#include <QList>

// Puts the choices of the modifier dialog on one receipt line: options added,
// changed or taken away and ingredients removed become its modifier lines,
// the line is re-priced from them with its discount applied again, and the
// order is recalculated.
class ReceiptItemRecipeFlow : public IFlow
{
public:
    ReceiptItemRecipeFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

    // The discount a line carries: a percent in hundredths, a sum in kopecks
    // and the calculation type ("percent", "sum" or empty).
    struct ItemDiscount
    {
        int percent = 0;
        int sum = 0;
        QString type;
    };

    ItemDiscount checkDiscount(const ReceiptItem &item) const;
    static ReceiptItemRecipeChange checkQuantityExistRecipeChange(const RecipeChangeTo &option,
                                                                  const QList<ReceiptItemRecipeChange> &lines);
    static ReceiptItemRecipeChange checkExistRemovedRecipeChange(const QString &nomenclatureUuid,
                                                                 const QString &recipeUuid,
                                                                 const QList<ReceiptItemRecipeChange> &lines);
    // The existing lines no new line stands for, marked deleted now.
    static QList<ReceiptItemRecipeChange> unCheckedListRecipe(const QList<ReceiptItemRecipeChange> &newLines,
                                                              const QList<ReceiptItemRecipeChange> &existing);

private:
    FlowResult work();
    // Re-prices the line in place with its discount; answers the modifier
    // lines with the discount spread over them.
    QList<ReceiptItemRecipeChange> calculateDiscount(ReceiptItem &item, const QList<ReceiptItemRecipeChange> &lines,
                                                     int modifierSum);
    bool isReplacement(const RecipeChangeTo &option) const;

    QString m_uuid;
    QJsonObject m_modItems;
    QList<int> m_changeIds;
};
