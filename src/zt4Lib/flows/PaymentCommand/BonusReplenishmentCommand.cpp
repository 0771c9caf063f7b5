#include "BonusReplenishmentCommand.h"

#include "CommandTransaction.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>

namespace {
const QString kClientBonus = QStringLiteral("client_bonus");
} // namespace

BonusReplenishmentCommand::BonusReplenishmentCommand(AppEnv *env, const AppServices &services,
                                                     const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_replenishWhenBonusPayment(env->pointConfig.value().enable_bonus_replenishment_when_bonus_payment),
      m_bonusCount(args.value(QStringLiteral("bonusCount")).toInt()),
      m_receiptUuid(args.value(QStringLiteral("receiptUuid")).toString()),
      m_items(&env->receiptItemModel),
      m_clients(&env->clientModel),
      m_mathCore(services.mathCoreService)
{
}

QString BonusReplenishmentCommand::getName() const
{
    return QStringLiteral("bonusReplenishmentCommand");
}

QFuture<FlowResult> BonusReplenishmentCommand::up()
{
    ZT_LOG(QStringLiteral("BonusReplenishmentCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return accrue(); });
}

QFuture<FlowResult> BonusReplenishmentCommand::down()
{
    ZT_LOG(QStringLiteral("BonusReplenishmentCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return withdraw(); });
}

QPair<Discount, DiscountStep> BonusReplenishmentCommand::discountForClient(const Client &client) const
{
    ZT_SCOPE("discountForClient");
    if (!client.isValid())
        return {};
    const Discount discount = logicService->discount(client.discount_id).discount().result();
    if (!discount.isValid())
        return {discount, DiscountStep()};
    DiscountStep step;
    if (discount.type == kClientBonus && discount.is_steps)
        step = logicService->discountStep(0).discountStepByAmount(discount.id, client.total_spent).result();
    return {discount, step};
}

FlowResult BonusReplenishmentCommand::accrue()
{
    ZT_SCOPE("accrue");
    // A payment with bonuses earns none unless the point allows it.
    if (m_bonusCount > 0 && !m_replenishWhenBonusPayment)
        return {};
    const Order order = logicService->order(orderUuid()).order().result();
    // The row, which holds what the bonus expense of this payment wrote.
    Client client = logicService->client(order.client_uuid).client().result();
    if (!client.isValid())
        return {};
    // Read from the table, like the client: a programme the loaded list misses still counts.
    const QPair<Discount, DiscountStep> rule = discountForClient(client);
    const Discount &programme = rule.first;
    if (!programme.isValid() || !programme.is_active)
        return {};

    const QList<ReceiptItem> items = itemsToPay(m_receiptUuid);

    QList<ReceiptItem> accrued = items;
    int bonuses = 0;
    if (programme.type == kClientBonus) {
        accrued = m_mathCore->accureReplenishmentBonus(items, rule.first, rule.second, true);
        bonuses = m_mathCore->sumReplenishmentBonuses(accrued) - m_mathCore->sumReplenishmentBonuses(items);
    }
    int spend = 0;
    for (const ReceiptItem &item : std::as_const(items))
        spend += item.total;
    client.bonus_balance += bonuses;
    client.total_spent += spend;
    client.updated_at = QDateTime::currentSecsSinceEpoch();

    CommandTransaction transaction;
    if (programme.type == kClientBonus)
        FlowWork::wait(m_items->insert(accrued));
    FlowWork::wait(m_clients->insert(&client));
    transaction.commit();

    m_savedItems = programme.type == kClientBonus ? items : QList<ReceiptItem>();
    m_accruedBonuses = bonuses;
    m_addedSpend = spend;
    m_clientUuid = client.uuid;
    return {};
}

FlowResult BonusReplenishmentCommand::withdraw()
{
    ZT_SCOPE("withdraw");
    // Takes back exactly what up() gave, whatever the programme became meanwhile.
    if (m_clientUuid.isEmpty())
        return {};
    Client client = logicService->client(m_clientUuid).client().result();
    CommandTransaction transaction;
    FlowWork::wait(m_items->insert(m_savedItems));
    if (client.isValid()) {
        client.bonus_balance -= m_accruedBonuses;
        client.total_spent -= m_addedSpend;
        client.updated_at = QDateTime::currentSecsSinceEpoch();
        FlowWork::wait(m_clients->insert(&client));
    }
    transaction.commit();
    m_clientUuid.clear();
    m_savedItems.clear();
    m_accruedBonuses = 0;
    m_addedSpend = 0;
    return {};
}
