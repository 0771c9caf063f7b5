#include "OpenPersonalShiftFlow.h"

#include "FlowWork.h"
#include "ShiftFlowWork.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

OpenPersonalShiftFlow::OpenPersonalShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("open_personal_shift_flow")),
      m_shiftModel(&env->shiftModel),
      m_userId(fromArgs(QStringLiteral("user_id"), env->user.value().id).toInt()),
      m_parentUuid(fromArgs(QStringLiteral("parent_uuid"), env->generalShift.value().uuid).toString()),
      m_uuid(fromArgs(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)).toString()),
      m_openDate(fromArgs(QStringLiteral("open_date"), QDateTime::currentSecsSinceEpoch()).toLongLong())
{
}

QFuture<FlowResult> OpenPersonalShiftFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult OpenPersonalShiftFlow::work()
{
    ZT_SCOPE("run");
    FlowWork::guard(businessAccessService, BusinessAccessService::OpenPersonalShift, QVariant(),
                    QObject::tr("Невозможно открыть личную смену!"));

    Shift shift;
    shift.set_uuid(m_uuid);
    shift.set_parent_uuid(m_parentUuid);
    shift.set_type(Shift::PERSONAL_TYPE);
    shift.set_user_id(m_userId);
    shift.set_created_by(m_userId);
    shift.set_created_at(m_openDate);
    shift.set_updated_at(m_openDate);
    shift.set_closed_at(0);

    // The shift and its queue row are stored together or not at all.
    SqlTransaction together;
    if (args.contains(QStringLiteral("number"))) {
        shift.set_number(fromArgs(QStringLiteral("number")).toInt());
    } else {
        // Numbered per user in the statement that writes the shift.
        const Shift stored = logicService->shift(QString()).insertNumberedPersonalShift(shift).result();
        shift.set_number(stored.number);
        shift.set_created_at(stored.created_at);
    }
    FlowWork::wait(m_shiftModel->insert(shift));
    FlowWork::wait(env->syncModel.insertV2(&shift));
    together.commit();

    ShiftFlowWork::onGuiThread(env, [shift](AppEnv *target) { target->personalShift.set(shift); });

    ZT_LOG(ShiftFlowWork::userLine(QStringLiteral("open personal shift by user"), env), "run", Logger::Info);
    return {QJSValue(false), QJSValue(double(env->personalShift.value().created_at))};
}
