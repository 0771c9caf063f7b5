#pragma once

#include "IFlow.h"

class OrderModel;

// Changes an order's status, table, owner, comment or client; a client with a
// percentage programme puts its percent on the order's receipts and the order
// is recalculated.
class ChangeParametersOrderFlow : public IFlow
{
public:
    ChangeParametersOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();
    // Chooses the client's percent (the programme's, or its step's for the
    // client's spending) and applies it; any other programme changes nothing.
    void applyClientDiscount(const QString &clientUuid);
    void discountForClient(int percent);

    OrderModel *m_orderModel;
    QString m_orderUuid;
    QString m_status;
    int m_tableId;
    int m_userId;
    QString m_comment;
    // A present comment is written even when empty: that is how the page clears it.
    bool m_hasComment;
    QString m_clientUuid;
    bool m_unPinClient;
};
