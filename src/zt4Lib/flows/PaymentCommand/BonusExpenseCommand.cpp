#include "BonusExpenseCommand.h"

#include "core/exceptions/TextException.h"
#include "CommandTransaction.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>
#include <QObject>

BonusExpenseCommand::BonusExpenseCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_bonusCount(args.value(QStringLiteral("bonusCount")).toInt()),
      m_items(&env->receiptItemModel),
      m_clients(&env->clientModel),
      m_mathCore(services.mathCoreService)
{
}

QString BonusExpenseCommand::getName() const
{
    return QStringLiteral("bonusExpenseCommand");
}

QFuture<FlowResult> BonusExpenseCommand::up()
{
    ZT_LOG(QStringLiteral("BonusExpenseCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return spend(); });
}

QFuture<FlowResult> BonusExpenseCommand::down()
{
    ZT_LOG(QStringLiteral("BonusExpenseCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return giveBack(); });
}

FlowResult BonusExpenseCommand::spend()
{
    ZT_SCOPE("spend");
    // The client of the order being paid, as stored.
    const Order order = logicService->order(orderUuid()).order().result();
    Client client = logicService->client(order.client_uuid).client().result();
    if (!client.isValid() || m_bonusCount == 0)
        return {};
    // The page checks the amount too; a balance changed meanwhile must not go below zero.
    if (m_bonusCount < 0 || m_bonusCount > client.bonus_balance) {
        throw TextException(QObject::tr("Недостаточно бонусов"),
                            QObject::tr("На счёте клиента %1, к списанию %2")
                                .arg(client.bonus_balance)
                                .arg(m_bonusCount));
    }

    // The sale's own receipts only: a paid or fiscalised receipt of the order keeps its lines.
    const QList<ReceiptItem> items = itemsToPay(args.value(QStringLiteral("receiptUuid")).toString());
    if (items.isEmpty())
        throw TextException(QObject::tr("Нет позиций для списания бонусов"), QString());

    const QList<ReceiptItem> spent = m_mathCore->accureExpenseBonus(items, m_bonusCount, true);
    // Only what this payment put on the lines leaves the balance.
    const int amount = m_mathCore->sumExpenseBonuses(spent) - m_mathCore->sumExpenseBonuses(items);
    client.bonus_balance -= amount;
    client.updated_at = QDateTime::currentSecsSinceEpoch();

    CommandTransaction transaction;
    FlowWork::wait(m_items->insert(spent));
    FlowWork::wait(m_clients->insert(&client));
    transaction.commit();

    m_savedItems = items;
    m_spentBonuses = amount;
    m_clientUuid = client.uuid;
    return {};
}

FlowResult BonusExpenseCommand::giveBack()
{
    ZT_SCOPE("giveBack");
    if (m_savedItems.isEmpty() && m_spentBonuses == 0)
        return {};
    // The row, not the loaded list: a client the list does not hold still gets the bonuses back.
    Client client = logicService->client(m_clientUuid).client().result();
    CommandTransaction transaction;
    FlowWork::wait(m_items->insert(m_savedItems));
    if (client.isValid()) {
        client.bonus_balance += m_spentBonuses;
        client.updated_at = QDateTime::currentSecsSinceEpoch();
        FlowWork::wait(m_clients->insert(&client));
    }
    transaction.commit();
    m_savedItems.clear();
    m_spentBonuses = 0;
    return {};
}
