#pragma once

#include "IPaymentCommand.h"
#include "records/ReceiptItem.h"

#include <QList>
#include <QString>

class ClientModel;
class LogicService;
class MathCoreService;
class ReceiptItemModel;

// Spends the order client's bonuses on a sale: the amount is spread over the
// lines of the sale's receipts (each line's total and price fall by its share)
// and taken off the client's balance; down() writes the lines back and gives
// the amount back.
class BonusExpenseCommand : public IPaymentCommand
{
public:
    BonusExpenseCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override;

private:
    FlowResult spend();
    FlowResult giveBack();

    int m_bonusCount = 0;
    int m_spentBonuses = 0;
    QString m_clientUuid;
    QList<ReceiptItem> m_savedItems;
    ReceiptItemModel *m_items;
    ClientModel *m_clients;
    MathCoreService *m_mathCore;
};
