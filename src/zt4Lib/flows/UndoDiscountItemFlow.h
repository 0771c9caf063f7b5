#pragma once

#include "IFlow.h"

#include <QString>

// Takes the line discount off one line of the current order, or off every
// line of its dish when the line is a plain piece dish; the line's modifier
// lines get their share back, and the order's receipt discount is spread
// again afterwards.
class UndoDiscountItemFlow : public IFlow
{
public:
    UndoDiscountItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    QString m_uuid;
    QString m_orderUuid;
};
