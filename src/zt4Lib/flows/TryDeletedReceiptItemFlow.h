#pragma once

#include "IFlow.h"

// Tells the screen whether taking a line (or a whole order) away touches
// what the kitchen already has, so that it knows whether to ask for a cause.
class TryDeletedReceiptItemFlow : public IFlow
{
public:
    TryDeletedReceiptItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

    // The answer of the line and dish cases: true when the change may go on
    // without a cause, given the rows in work and the quantity left.
    static bool allowedWithoutCause(double inWork, double quantityLeft, bool isBulk);

private:
    FlowResult work();

    QString m_uuid;
    double m_qty;
    bool m_isAllOrder;
    bool m_isBulk;
    int m_menuId;
};
