#pragma once

#include "IFlow.h"

#include <QString>

// Spreads a ready discount of the back office over the whole current order:
// every live line of its full receipts takes a share, the lines' modifier
// lines take theirs, and the full receipts record the discount.
class DiscountReceiptFlow : public IFlow
{
public:
    DiscountReceiptFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    int m_discountId;
    QString m_orderUuid;
};
