#pragma once

#include "IFlow.h"
#include "records/Receipt.h"

#include <QList>

class OrderLogic;
class OrderModel;

// Moves a delivery order one step along its statuses, or cancels it: the
// order closes unpaid and its unpaid receipts are removed, so that nothing
// of it is due, counted as revenue or waited for by the shift's close.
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
    // The order's unpaid receipts, marked removed; refuses while one holds a payment or a fiscal document.
    static QList<Receipt> declinedReceipts(const OrderLogic &stored, qint64 now);

    OrderModel *m_orderModel;
    QString m_orderUuid;
    bool m_cancel;
};
