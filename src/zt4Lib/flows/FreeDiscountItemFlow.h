#pragma once

#include "IFlow.h"

#include <QString>

// Puts a discount the cashier typed in (a whole percent or an amount in
// kopecks) on one line of the current order, or on every line of its dish
// when the line is a plain piece dish and the terminal groups like lines.
// The order's receipt discount is spread again afterwards.
class FreeDiscountItemFlow : public IFlow
{
public:
    FreeDiscountItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    QString m_uuid;
    QString m_type;
    int m_value;
    QString m_orderUuid;
};
