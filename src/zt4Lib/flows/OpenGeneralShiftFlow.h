#pragma once

#include "IFlow.h"

#include <QJsonArray>

class ShiftAmountModel;
class ShiftModel;

// Opens the general shift: on every legal entity's register first when the
// opening is fiscal, then in the shift table with its opening cash, and makes
// it the environment's general shift.
class OpenGeneralShiftFlow : public IFlow
{
public:
    OpenGeneralShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    ShiftModel *m_shiftModel;
    ShiftAmountModel *m_amountModel;
    int m_userId;
    QString m_uuid;
    qint64 m_openDate;
    bool m_isFiscal;
    QString m_comment;
    QJsonArray m_cash;
};
