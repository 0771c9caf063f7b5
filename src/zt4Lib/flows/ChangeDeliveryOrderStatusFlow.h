#pragma once

#include "IFlow.h"

class OrderModel;

// Moves a delivery order one step along its statuses, or closes it on cancel.
class ChangeDeliveryOrderStatusFlow : public IFlow
{
public:
    ChangeDeliveryOrderStatusFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

    // The status after an accept (cancel false) or a cancel; the same status
    // when the chain has no next step.
    static QString nextStatus(const QString &status, bool cancel);

private:
    FlowResult work();

    OrderModel *m_orderModel;
    QString m_orderUuid;
    bool m_cancel;
};
