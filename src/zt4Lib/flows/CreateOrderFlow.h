#pragma once

#include "IFlow.h"

class OrderModel;

// Opens a new order in the general shift and makes it the current one.
class CreateOrderFlow : public IFlow
{
public:
    CreateOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    OrderModel *m_orderModel;
    int m_tableId;
};
