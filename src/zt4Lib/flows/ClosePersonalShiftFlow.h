#pragma once

#include "IFlow.h"

class ShiftModel;

// Closes one personal shift, by default the environment's, by stamping its
// close time; the general shift, the cash and the registers are not touched.
class ClosePersonalShiftFlow : public IFlow
{
public:
    ClosePersonalShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    ShiftModel *m_shiftModel;
    QString m_uuid;
    qint64 m_closeDate;
};
