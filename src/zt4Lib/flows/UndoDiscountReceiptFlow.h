#pragma once

#include "IFlow.h"
#include "records/Order.h"

#include <QString>

// Takes the receipt discount off the current order: the full receipts forget
// it, and their lines and modifier lines get their shares back; the lines'
// own discounts stay. When the order carries no receipt discount but its
// client's simple programme does, there is nothing to take off.
class UndoDiscountReceiptFlow : public IFlow
{
public:
    UndoDiscountReceiptFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();
    // The answer when the order carries no receipt discount to take off.
    FlowResult withoutReceiptDiscount(const QString &reason);

    Order m_order;
};
