#pragma once

#include "IFlow.h"

class ShiftModel;

// Opens a cashier's personal shift under the general shift and makes it the
// environment's personal shift. No register and no cash take part.
class OpenPersonalShiftFlow : public IFlow
{
public:
    OpenPersonalShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    ShiftModel *m_shiftModel;
    int m_userId;
    QString m_parentUuid;
    QString m_uuid;
    qint64 m_openDate;
};
