#pragma once

#include "IPaymentCommand.h"
#include "records/Receipt.h"

#include <QList>
#include <QString>

class LogicService;
class ReceiptModel;

// Marks the printed receipts of a payment without a card terminal paid and
// closed; down() marks them unpaid again. A receipt already paid is left
// out: it is neither marked again nor reopened by down().
class MarkAsPaidCommand : public IPaymentCommand
{
public:
    MarkAsPaidCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override;

private:
    FlowResult mark();
    FlowResult unmark();

    ReceiptModel *m_receipts;
    QString m_receiptUuid;
    // As up() wrote them, with the closing time each had before.
    QList<Receipt> m_saved;
    QList<qint64> m_closedBefore;
};
