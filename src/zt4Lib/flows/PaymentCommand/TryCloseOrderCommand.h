#pragma once

#include "IPaymentCommand.h"
#include "records/Order.h"

class LogicService;
class OrderModel;

// Closes the current order once none of its sale receipts is left unpaid;
// an order with an unpaid receipt stays open, which is no failure. down()
// writes back the order row as it was before.
class TryCloseOrderCommand : public IPaymentCommand
{
public:
    TryCloseOrderCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override;

private:
    FlowResult close();
    FlowResult reopen();

    OrderModel *m_orders;
    // The stored row before up() closed it; empty when up() wrote nothing.
    Order m_saved;
};
