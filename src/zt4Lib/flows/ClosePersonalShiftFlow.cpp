#include "ClosePersonalShiftFlow.h"

#include "FlowWork.h"
#include "ShiftFlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

ClosePersonalShiftFlow::ClosePersonalShiftFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("close_personal_shift_flow")),
      m_shiftModel(&env->shiftModel),
      m_uuid(fromArgs(QStringLiteral("uuid"), env->personalShift.value().uuid).toString()),
      m_closeDate(fromArgs(QStringLiteral("close_date"), QDateTime::currentSecsSinceEpoch()).toLongLong())
{
}

QFuture<FlowResult> ClosePersonalShiftFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ClosePersonalShiftFlow::work()
{
    ZT_SCOPE("run");
    const QString title = QObject::tr("Невозможно закрыть личную смену!");
    FlowWork::guard(businessAccessService, BusinessAccessService::ClosePersonalShift, QVariant(), title);

    Shift shift = logicService->personalShift(m_uuid).shift().result();
    // A record without its key would be stored as a new, empty shift.
    if (shift.uuid.isEmpty())
        throw TextException(title, QObject::tr("Личная смена не найдена"));
    shift.set_updated_at(m_closeDate);
    shift.set_closed_at(m_closeDate);

    {
        SqlTransaction together;
        FlowWork::wait(m_shiftModel->insert(shift));
        FlowWork::wait(env->syncModel.insertV2(&shift));
        together.commit();
    }

    // Held closed even when closed in the second of its last update.
    ShiftFlowWork::onGuiThread(env, [shift](AppEnv *target) { ShiftFlowWork::holdClosed(target->personalShift, shift); });

    ZT_LOG(ShiftFlowWork::userLine(QStringLiteral("close personal shift by user"), env), "run", Logger::Info);
    return {QJSValue(false), QJSValue(double(m_closeDate))};
}
