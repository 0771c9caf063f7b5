#include "IEditOrderAction.h"

#include "OrderDangerousOperationException.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "services/businessaccess/BusinessAccessService.h"

#include <QThreadPool>

IEditOrderAction::IEditOrderAction(const QString &orderUuid, AppCore *core, const AppEnv *env,
                                   const PageServices &services, QObject *root)
    : IAction(core, env, services, root), confirmation(orderUuid, core, services, root), orderUuid(orderUuid)
{
}

IEditOrderAction::~IEditOrderAction() = default;

VoidFuture IEditOrderAction::rightAndCheck()
{
    return askRight(QStringLiteral("edit_order"), orderUuid).then([this]() { return checkEditOrder(QString()); }).unwrap();
}

void IEditOrderAction::requireAnswer(const FlowResult &result, int size)
{
    if (result.size() < size)
        throw TextException(tr("Внутренная ошибка приложения"), tr("Неполный ответ операции"));
}

VoidFuture IEditOrderAction::checkEditOrder(QString uuid)
{
    Q_ASSERT_X(onGuiThread(), "IEditOrderAction::checkEditOrder", "the check is started and chained on the GUI thread");
    BusinessAccessService *rules = businessAccess;
    OrderDangerousOperationActionCommon *confirm = &confirmation;
    // The action outlives this work: its future follows the check.
    return PoolWork::run(QThreadPool::globalInstance(), [rules, confirm, uuid]() {
        const AccessResult edit = rules->can(BusinessAccessService::EditOrder, uuid);
        if (!edit.allowed)
            throw TextException(QObject::tr("Невозможно изменить заказ!"), edit.message);
        for (const auto rule : {BusinessAccessService::PrintPredcheck, BusinessAccessService::EditAfterCorrection}) {
            if (rules->can(rule, uuid).allowed)
                continue;
            QFuture<void> answer = confirm->run(rule);
            // The one place where a pool thread waits for the user; a failed
            // confirmation passes its TextException on.
            answer.waitForFinished();
            if (answer.isCanceled())
                throw OrderDangerousOperationException();
        }
    });
}
