#pragma once

#include "IFlow.h"

class OrderModel;

// Marks an empty order deleted and selects its neighbour in the general shift.
class RemoveOrderFlow : public IFlow
{
public:
    RemoveOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    OrderModel *m_orderModel;
    QString m_uuid;
};
