#pragma once

#include "IFlow.h"

#include <QString>

// Puts a ready discount of the back office on one line of the current order,
// or on every line of its dish when the line is a plain piece dish and the
// terminal groups like lines; refuses to take a line below its dish's minimum
// price. The order's receipt discount is spread again afterwards.
class ReadyDiscountItemFlow : public IFlow
{
public:
    ReadyDiscountItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    QString m_uuid;
    int m_discountId;
    QString m_orderUuid;
};
