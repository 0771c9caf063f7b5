#include "LogicService.h"

#include "env/AppEnv.h"

#include <utility>

LogicService::LogicService(AppEnv *env, QObject *parent)
    : IService(parent), m_env(env)
{
}

OrderLogic LogicService::order(const QString &uuid) const
{
    return OrderLogic(uuid);
}

ReceiptLogic LogicService::receipt(const QString &uuid) const
{
    return ReceiptLogic(uuid);
}

ReceiptItemLogic LogicService::receiptItem(const QString &uuid) const
{
    return ReceiptItemLogic(uuid);
}

KegLogic LogicService::keg(const QString &uuid) const
{
    return KegLogic(uuid);
}

MenuLogic LogicService::menu(int id) const
{
    return MenuLogic(id);
}

ShiftLogic LogicService::personalShift(const QString &uuid) const
{
    return ShiftLogic(uuid);
}

ReceiptPaymentLogic LogicService::receiptPayment(const QString &uuid) const
{
    return ReceiptPaymentLogic(uuid);
}

OrderStatusLogic LogicService::orderStatus(const QString &name) const
{
    return OrderStatusLogic(name);
}

RecipeChangeLogic LogicService::recipeChange(const QString &modifierUuid) const
{
    return RecipeChangeLogic(modifierUuid);
}

ClientLogic LogicService::client(const QString &uuid) const
{
    return ClientLogic(uuid);
}

NomenclatureLogic LogicService::nomenclature(int id) const
{
    return NomenclatureLogic(id);
}

RecipeLogic LogicService::recipe(int id) const
{
    return RecipeLogic(id);
}

PaymentTypeLogic LogicService::paymentType(int id) const
{
    return PaymentTypeLogic(id);
}

DepartmentLogic LogicService::department(int id) const
{
    return DepartmentLogic(id);
}

RecipeChangeToLogic LogicService::recipeChangeTo(int id) const
{
    return RecipeChangeToLogic(id);
}

DiscountLogic LogicService::discount(int id) const
{
    return DiscountLogic(id);
}

DiscountStepLogic LogicService::discountStep(int id) const
{
    return DiscountStepLogic(id);
}

TapLogic LogicService::tap(QString tapId) const
{
    return TapLogic(std::move(tapId));
}

QString LogicService::terminalUuid() const
{
    return m_env ? m_env->terminalUuid.value() : QString();
}

ShiftLogic LogicService::shift(const QString &uuid) const
{
    if (!uuid.isEmpty())
        return ShiftLogic(uuid);
    if (!m_env)
        return ShiftLogic(QString());
    // A copy: the environment may replace the shift while the caller works.
    const Shift general = m_env->generalShift.value();
    return ShiftLogic(general.uuid);
}

DocsInBoxLogic LogicService::docsInBox(const QString &uuid) const
{
    return DocsInBoxLogic(uuid);
}

void LogicService::run()
{
}

void LogicService::stop()
{
}
