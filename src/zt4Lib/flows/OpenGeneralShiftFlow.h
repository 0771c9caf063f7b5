#pragma once

#include "IFlow.h"
#include "records/Shift.h"

#include <QJsonArray>

class ContactWatch;
class ShiftAmountModel;
class ShiftModel;

// Opens the general shift: on every legal entity's register first when the
// opening is fiscal, then in the shift table with its opening cash, and makes
// it the environment's general shift. A general shift of the point already
// open is joined instead: the registers open their shifts, nothing is written.
// Where no main terminal is named, none is opened while another terminal was
// heard holding one that is not stored here: the back office carries it.
class OpenGeneralShiftFlow : public IFlow
{
public:
    OpenGeneralShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();
    FlowResult join(const Shift &open);

    ContactWatch *m_contactWatch;
    ShiftModel *m_shiftModel;
    ShiftAmountModel *m_amountModel;
    int m_userId;
    QString m_uuid;
    qint64 m_openDate;
    bool m_isFiscal;
    QString m_comment;
    QJsonArray m_cash;
};
