#include "DetachKegFlow.h"

#include "KegFlowFrame.h"
#include "core/exceptions/TextException.h"
#include "services/logic/LogicService.h"

#include <QObject>

DetachKegFlow::DetachKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("detach_keg_tap_flow")),
      m_kegUuid(KegFlowFrame::text(args, QStringLiteral("keg_uuid")))
{
}

QFuture<FlowResult> DetachKegFlow::run()
{
    return KegFlowFrame::run(env, ZT_FILE, m_kegUuid, [this] { return work(); });
}

FlowResult DetachKegFlow::work() const
{
    ZT_SCOPE("run");
    Keg keg = logicService->keg(m_kegUuid).keg().result();
    if (!keg.isValid())
        throw TextException(QObject::tr("Неудалось найти кег"), QString());

    const qint64 now = KegFlowFrame::now();
    KegAction action;
    action.uuid = KegFlowFrame::newUuid();
    action.keg_uuid = keg.uuid;
    action.type = KegAction::TYPE_DETACH;
    action.tap_id = keg.tap_id;
    action.created_by = env->user.value().id;
    action.created_at = now;
    action.updated_at = now;

    keg.tap_id.clear();
    keg.updated_at = now;

    FlowWork::wait(env->kegModel.insert(keg));
    FlowWork::wait(env->syncModel.insert(&keg));
    FlowWork::wait(env->kegActionModel.insert(action));
    FlowWork::wait(env->syncModel.insert(&action));
    return {};
}
