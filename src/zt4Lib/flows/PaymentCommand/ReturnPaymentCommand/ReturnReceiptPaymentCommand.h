#pragma once

#include "ReturnCommand.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptPayment.h"

#include <QList>

// Builds the return receipt of the ticked lines of a paid sale receipt as its
// plan says: its return lines, its payments (each sale payment's share of the return total)
// and gives the order's client back the bonuses the lines spent and takes
// back those they earned. Everything is written at once; down() writes the
// same rows back soft-deleted and reverses the client's changes.
class ReturnReceiptPaymentCommand : public ReturnCommand
{
public:
    ReturnReceiptPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("returnReceiptPayment"); }

private:
    FlowResult build();
    FlowResult takeBack();
    ReceiptItem returnLine(const ReceiptItem &sold, const QString &returnUuid, bool writeOff) const;

    Receipt m_receipt;
    QList<ReceiptItem> m_items;
    QList<ReceiptPayment> m_payments;
    QString m_clientUuid;
    int m_bonusBack = 0;
    int m_spentBack = 0;
    bool m_written = false;
};
