#pragma once

#include "IFlow.h"

class ShiftTransactionModel;

// Records one cash deposit or withdrawal of the general shift; a fiscal one
// goes to the register of its legal entity first and is recorded only once
// the register has taken it.
class CreateShiftTransactionFlow : public IFlow
{
public:
    CreateShiftTransactionFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    ShiftTransactionModel *m_transactionModel;
    QString m_type;
    int m_categoryId;
    int m_amount;
    QString m_comment;
    bool m_isFiscal;
    int m_legalEntityId;
    qint64 m_processedAtTime;
    qint64 m_processedAtDate;
    int m_paymentTypeId;
};
