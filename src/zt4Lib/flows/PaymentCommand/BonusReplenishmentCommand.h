#pragma once

#include "IPaymentCommand.h"
#include "records/Client.h"
#include "records/Discount.h"
#include "records/DiscountStep.h"
#include "records/ReceiptItem.h"

#include <QList>
#include <QPair>
#include <QString>

class ClientModel;
class LogicService;
class MathCoreService;
class ReceiptItemModel;

// Accrues the order client's bonuses on the paid receipts under a
// "client_bonus" programme and adds what was paid to the client's spend;
// down() writes the lines back and takes both off the client again.
class BonusReplenishmentCommand : public IPaymentCommand
{
public:
    BonusReplenishmentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override;

    // The programme and, for a stepped one, the step of the client's spend so far.
    QPair<Discount, DiscountStep> discountForClient(const Client &client) const;

private:
    FlowResult accrue();
    FlowResult withdraw();

    bool m_replenishWhenBonusPayment = false;
    int m_bonusCount = 0;
    QString m_receiptUuid;
    int m_accruedBonuses = 0;
    int m_addedSpend = 0;
    QString m_clientUuid;
    QList<ReceiptItem> m_savedItems;
    ReceiptItemModel *m_items;
    ClientModel *m_clients;
    MathCoreService *m_mathCore;
};
