#include "CloseGeneralShiftFlow.h"

#include "FlowWork.h"
#include "ShiftCloseFollower.h"
#include "ShiftFlowWork.h"
#include "ShiftRegisterFanOut.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/acquiring/AcquiringResponse.h"
#include "services/acquiring/IAcquiringDevice.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/CloseShiftTask.h"
#include "services/logic/LogicService.h"
#include "services/printing/IPrintService.h"
#include "services/received/LateOrders.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

CloseGeneralShiftFlow::CloseGeneralShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("close_general_shift_flow")),
      m_shiftModel(&env->shiftModel),
      m_amountModel(&env->shiftAmountModel),
      m_userId(fromArgs(QStringLiteral("user_id"), env->user.value().id).toInt()),
      m_closeDate(fromArgs(QStringLiteral("close_date"), QDateTime::currentSecsSinceEpoch()).toLongLong()),
      m_isFiscal(fromArgs(QStringLiteral("is_fiscal"), false).toBool()),
      m_comment(fromArgs(QStringLiteral("comment"), QString()).toString()),
      m_cash(args.value(QStringLiteral("cash_balance_json")).toArray())
{
}

QFuture<FlowResult> CloseGeneralShiftFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult CloseGeneralShiftFlow::work()
{
    ZT_SCOPE("run");
    const QString title = QObject::tr("Невозможно закрыть смену");
    // A sale stored in an order after its payment (held before its split was made) is an order of
    // its own: the guard names that order, which the cashier can pay or remove.
    LateOrders::split(env, QDateTime::currentSecsSinceEpoch());
    FlowWork::guard(businessAccessService, BusinessAccessService::CloseShift, QVariant(), title);
    const User user = env->userModel.byId(m_userId);
    if (!user.isValid())
        throw TextException(QObject::tr("Пользователь не найден"), QString());
    if (m_isFiscal && kktService->kktCount() == 0)
        throw TextException(QObject::tr("Не удалось закрыть смену"), QObject::tr("Ккт не найдены"));
    // Without a general shift a record without its key would be stored.
    const QString notFound = QObject::tr("Общая смена не найдена");
    if (env->generalShift.value().uuid.isEmpty())
        throw TextException(title, notFound);

    const ShiftLogic logic = logicService->shift(QString());
    QList<Shift> shifts;
    for (Shift personal : logic.personalShifts().result()) {
        personal.set_closed_at(m_closeDate);
        shifts << personal;
    }
    // With the close time: an echo of a shift as it was open never reopens it.
    shifts = FlowWork::stamped(shifts, m_closeDate);
    Shift general = logic.shift().result();
    if (general.uuid.isEmpty())
        throw TextException(title, notFound);
    // A second close would close the registers again and move the close time.
    if (general.closed_at != 0)
        throw TextException(title, QObject::tr("Общая смена уже закрыта"));
    general.set_closed_at(m_closeDate);
    general.set_updated_at(m_closeDate);
    general.set_is_fiscal(m_isFiscal);

    ShiftFlowWork::CashCount cash = ShiftFlowWork::countCash(m_cash, general.uuid, ShiftAmountType::CLOSED);
    general.set_closed_amount(cash.sum);
    general.set_closed_comment(m_comment);
    shifts << general;

    // A close that any register refused is never stored.
    if (m_isFiscal) {
        ShiftRegisterFanOut::exec(env, kktService, QSharedPointer<Kkt::ITask>(new Kkt::CloseShiftTask(user)),
                                  QObject::tr("Не удалось закрыть смену"), QStringLiteral("closed"));
    }
    startReconciliation();

    // The close, its cash and their queue rows are stored together or not at all.
    SqlTransaction together;
    FlowWork::wait(m_shiftModel->insert(shifts));
    FlowWork::wait(env->syncModel.insertV2(shifts));
    FlowWork::wait(m_amountModel->insert(cash.pointers()));
    FlowWork::wait(env->syncModel.insert(cash.amounts));
    // The registers here closed with it: a later start has no close left to follow.
    if (m_isFiscal)
        ShiftCloseFollower::closedHere(general.uuid);
    together.commit();

    const qint64 closeDate = m_closeDate;
    ShiftFlowWork::onGuiThread(env, [general, closeDate](AppEnv *target) {
        // Held closed even when closed in the second of its last update.
        ShiftFlowWork::holdClosed(target->generalShift, general);
        Shift personal = target->personalShift.value();
        if (personal.isOpened()) {
            personal.set_closed_at(closeDate);
            personal.set_updated_at(closeDate);
            ShiftFlowWork::holdClosed(target->personalShift, personal);
        }
    });

    ZT_LOG(ShiftFlowWork::userLine(QStringLiteral("close shift by user"), env), "run", Logger::Info);
    return {QJSValue(false), QJSValue(double(m_closeDate))};
}

void CloseGeneralShiftFlow::startReconciliation()
{
    if (!acquiringService)
        return;
    const QPointer<IAcquiringService> terminals(acquiringService);
    const QPointer<Printing::IPrintService> printer(printService);
    ShiftFlowWork::onGuiThread(env, [terminals, printer](AppEnv *) {
        for (int row = 0; terminals && row < terminals->count(); ++row) {
            IAcquiringDevice *device = terminals->at(row);
            if (!device)
                continue;
            const QFuture<AcquiringResponse> answer = device->compare();
            if (!printer)
                continue;
            // The answer is a bare promise the device's thread ends, which need not be
            // this one: attached on a stand-in. A failed reconciliation prints nothing;
            // an empty slip neither.
            PoolWork::over(answer, [printer](QFuture<AcquiringResponse> answering) {
                return AsyncSQLQuery::applyOnGuiThread(
                    printer.data(), answering, [](Printing::IPrintService *service, const AcquiringResponse &response) {
                        const QString slip = response.getPrintLines();
                        if (!slip.isEmpty())
                            service->printAcquiringSlip(slip);
                    });
            });
        }
    });
}
