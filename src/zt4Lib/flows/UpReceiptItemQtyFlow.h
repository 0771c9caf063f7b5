#pragma once

#include "IFlow.h"

#include "records/Recipe.h"

// Raises the count of one dish sold by the piece in a receipt to a target:
// as many one-unit copies of a unit as are missing, with the dish's discount
// in the order, then the order's receipts recalculated.
class UpReceiptItemQtyFlow : public IFlow
{
public:
    UpReceiptItemQtyFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

    // The price of one unit's recipe: its price over its yield, toward zero;
    // the price itself when the yield is 0.
    static int recipePrice(const Recipe &recipe);
    // The target count of a "qty" argument: toward zero, within int.
    static int targetCount(const QJsonValue &qty);

    // The most units one increase adds; a larger jump is refused.
    static constexpr int kMostNewUnits = 999;

private:
    FlowResult work();

    QString m_uuid;
    int m_qty;
    int m_menuId;
};
