#include "AttachKegFlow.h"

#include "KegFlowFrame.h"
#include "core/exceptions/TextException.h"
#include "services/logic/LogicService.h"

#include <QObject>

AttachKegFlow::AttachKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("attach_keg_tap_flow")),
      m_kegUuid(KegFlowFrame::text(args, QStringLiteral("keg_uuid"))),
      m_tapId(KegFlowFrame::text(args, QStringLiteral("tap_id"))),
      m_rottedAt(args.value(QStringLiteral("rotted_at")).toInteger(0))
{
}

QFuture<FlowResult> AttachKegFlow::run()
{
    return KegFlowFrame::run(env, ZT_FILE, m_kegUuid, [this] { return work(); });
}

FlowResult AttachKegFlow::work() const
{
    ZT_SCOPE("run");
    if (m_rottedAt < KegFlowFrame::now())
        throw TextException(QObject::tr("Некоректный срок годности после открытия"), QString());
    const TapLogic tapLogic = logicService->tap(m_tapId);
    const Tap tap = tapLogic.tap().result();
    if (!tap.isValid())
        throw TextException(QObject::tr("Неудалось найти кран"), QString());
    Keg keg = logicService->keg(m_kegUuid).keg().result();
    if (!keg.isValid())
        throw TextException(QObject::tr("Неудалось найти кег"), QString());
    if (!keg.tap_id.isEmpty()) {
        const Tap current = logicService->tap(keg.tap_id).tap().result();
        throw TextException(QObject::tr("Кег уже присоединина к крану %1").arg(current.name), QString());
    }
    // A tap pours from one keg: two live kegs on it would split its sales.
    if (tapLogic.keg().result().isValid())
        throw TextException(QObject::tr("К крану уже подключена кега"), QString());

    const qint64 now = KegFlowFrame::now();
    KegAction action;
    action.uuid = KegFlowFrame::newUuid();
    action.keg_uuid = keg.uuid;
    action.type = KegAction::TYPE_ATTACH;
    action.tap_id = m_tapId;
    action.created_by = env->user.value().id;
    action.created_at = now;
    action.updated_at = now;

    keg.tap_id = tap.id;
    if (keg.opened_at == 0) {
        keg.opened_at = now;
        keg.rotted_at = m_rottedAt;
    }
    keg.updated_at = now;

    FlowWork::wait(env->kegModel.insert(keg));
    FlowWork::wait(env->syncModel.insert(&keg));
    FlowWork::wait(env->kegActionModel.insert(action));
    FlowWork::wait(env->syncModel.insert(&action));
    return {};
}
