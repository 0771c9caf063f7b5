#include "OpenGeneralShiftFlow.h"

#include "FlowWork.h"
#include "ShiftFlowWork.h"
#include "ShiftRegisterFanOut.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "services/contact/ContactWatch.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/base/SyncDataTimeTask.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

OpenGeneralShiftFlow::OpenGeneralShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("open_general_shift_flow")),
      m_contactWatch(services.contactWatch),
      m_shiftModel(&env->shiftModel),
      m_amountModel(&env->shiftAmountModel),
      m_userId(fromArgs(QStringLiteral("user_id"), env->user.value().id).toInt()),
      m_uuid(fromArgs(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)).toString()),
      m_openDate(fromArgs(QStringLiteral("open_date"), QDateTime::currentSecsSinceEpoch()).toLongLong()),
      m_isFiscal(fromArgs(QStringLiteral("is_fiscal"), false).toBool()),
      m_comment(fromArgs(QStringLiteral("comment"), QString()).toString()),
      m_cash(args.value(QStringLiteral("cash_balance_json")).toArray())
{
}

QFuture<FlowResult> OpenGeneralShiftFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult OpenGeneralShiftFlow::work()
{
    ZT_SCOPE("run");
    FlowWork::guard(businessAccessService, BusinessAccessService::OpenShift, QVariant(),
                    QObject::tr("Невозможно открыть смену!"));
    const User user = env->userModel.byId(m_userId);
    if (!user.isValid())
        throw TextException(QObject::tr("Пользователь не найден!"), QString());
    if (m_isFiscal && kktService->kktCount() == 0)
        throw TextException(QObject::tr("Не удалось открыть смену"), QObject::tr("Ккт не найдены"));
    // No terminal's word holds a general shift where no main terminal is named: one heard held
    // elsewhere is not stored here until the back office carries it, and a second stays unopened.
    if (env->pointConfig.value().main_terminal_uuid.isEmpty() && m_contactWatch && m_contactWatch->peerHoldsGeneralShift()
        && logicService->shift(QString()).openGenerals(m_openDate - ShiftFlowWork::kGeneralShiftSeconds).result().isEmpty())
        throw TextException(QObject::tr("Невозможно открыть смену!"),
                            QObject::tr("Общая смена открыта на другом терминале точки"));

    Shift shift;
    shift.set_uuid(m_uuid);
    shift.set_parent_uuid(QString());
    shift.set_type(Shift::GENERAL_TYPE);
    shift.set_user_id(user.id);
    shift.set_is_fiscal(m_isFiscal);
    shift.set_created_by(user.id);
    shift.set_created_at(m_openDate);
    shift.set_updated_at(m_openDate);
    shift.set_closed_at(0);

    ShiftFlowWork::CashCount cash = ShiftFlowWork::countCash(m_cash, m_uuid, ShiftAmountType::CREATED);
    shift.set_created_amount(cash.sum);
    shift.set_created_comment(m_comment);

    if (m_isFiscal) {
        // Every clock is set before any register opens its shift, so a register
        // an earlier opening left open has its clock set and is done.
        const QString opened = QStringLiteral("opened");
        ShiftRegisterFanOut::exec(env, kktService, QSharedPointer<Kkt::ITask>(new Kkt::SyncDataTimeTask()),
                                  QObject::tr("Не удалось синхронизировать время"), opened);
        ShiftRegisterFanOut::exec(env, kktService, QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(user)),
                                  QObject::tr("Не удалось открыть смену"), opened);
    }
    // One general shift per point: one already open, this terminal's or heard
    // from the back office or a peer (looked for once the registers answered),
    // is joined and never opened a second time. One opened more than a day
    // ago takes no transactions any more.
    const Shift joined =
        logicService->shift(QString()).openGenerals(m_openDate - ShiftFlowWork::kGeneralShiftSeconds).result().value(0);
    if (!joined.uuid.isEmpty())
        return join(joined);

    // The shift, its cash and their queue rows are stored together or not at all.
    SqlTransaction together;
    if (args.contains(QStringLiteral("number"))) {
        shift.set_number(fromArgs(QStringLiteral("number")).toInt());
    } else {
        // The database numbers the shift in the statement that writes it, so
        // two openings that overlap never share a number.
        const Shift stored = logicService->shift(QString()).insertNumberedGeneralShift(shift).result();
        shift.set_number(stored.number);
        shift.set_created_at(stored.created_at);
    }
    FlowWork::wait(m_shiftModel->insert(shift));
    FlowWork::wait(env->syncModel.insertV2(&shift));
    FlowWork::wait(m_amountModel->insert(cash.pointers()));
    FlowWork::wait(env->syncModel.insert(cash.amounts));
    together.commit();

    ShiftFlowWork::onGuiThread(env, [shift](AppEnv *target) {
        target->generalShift.set(shift);
        target->personalShift.set(Shift());
    });

    ZT_LOG(ShiftFlowWork::userLine(QStringLiteral("open shift by user"), env), "run", Logger::Info);
    return {QJSValue(false), QJSValue(double(env->generalShift.value().created_at))};
}

FlowResult OpenGeneralShiftFlow::join(const Shift &open)
{
    // The shift and its opening cash stay the opener's: nothing is written or queued.
    ShiftFlowWork::onGuiThread(env, [open](AppEnv *target) {
        target->generalShift.set(open);
        target->personalShift.set(Shift());
    });
    ZT_LOG(QStringLiteral("general shift %1 (%2) already open at the point: joined").arg(open.uuid).arg(open.number), "run",
           Logger::Info);
    ZT_LOG(ShiftFlowWork::userLine(QStringLiteral("open shift by user"), env), "run", Logger::Info);
    return {QJSValue(false), QJSValue(double(env->generalShift.value().created_at))};
}
