#pragma once

#include "IFlow.h"

#include <QString>

// Spreads a discount the cashier typed in (a percent or an amount in kopecks)
// over the whole current order as the ready receipt discount does; the full
// receipts record it as a free discount.
class FreeDiscountReceiptFlow : public IFlow
{
public:
    FreeDiscountReceiptFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    QString m_type;
    double m_value;
    QString m_orderUuid;
};
