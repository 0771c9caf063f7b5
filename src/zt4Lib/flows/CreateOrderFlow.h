#pragma once

#include "IFlow.h"

class OrderModel;
class RestoredCopy;

// Opens a new order in the general shift and makes it the current one.
class CreateOrderFlow : public IFlow
{
public:
    CreateOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    OrderModel *m_orderModel;
    RestoredCopy *m_restoredCopy;
    int m_tableId;
};
