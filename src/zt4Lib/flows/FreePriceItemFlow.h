#pragma once

#include "IFlow.h"

#include <QString>

// Sets a price the cashier typed in on one line of the current order, or on
// every line of its dish when the line is a plain piece dish and the terminal
// groups like lines; the difference from the menu price is the line's
// discount (negative above it). Refuses a price below the dish's minimum.
class FreePriceItemFlow : public IFlow
{
public:
    FreePriceItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    QString m_uuid;
    int m_value;
    QString m_orderUuid;
};
