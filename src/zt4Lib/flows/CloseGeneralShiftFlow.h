#pragma once

#include "IFlow.h"

#include <QJsonArray>

class ShiftAmountModel;
class ShiftModel;

// Closes the general shift: its open personal shifts first, the registers of
// every legal entity when the close is fiscal, the end-of-day reconciliation
// on every card terminal, then the shifts and the counted cash in the tables,
// the change queue and the environment.
class CloseGeneralShiftFlow : public IFlow
{
public:
    CloseGeneralShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();
    // Starts the reconciliation on the GUI thread, where the terminals live,
    // and returns once every terminal has been asked. The slips print when the
    // terminals answer, through the print service alone: the flow may be gone.
    void startReconciliation();

    ShiftModel *m_shiftModel;
    ShiftAmountModel *m_amountModel;
    int m_userId;
    qint64 m_closeDate;
    bool m_isFiscal;
    QString m_comment;
    QJsonArray m_cash;
};
