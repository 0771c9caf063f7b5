#include "SpillKegFlow.h"

#include "KegFlowFrame.h"
#include "queries/KegLogic.h"
#include "services/logic/LogicService.h"

#include <QObject>

namespace {

// Litres are sums of decimal fractions: 0.1 used and 0.2 spilled of 0.3 is the whole keg.
constexpr double kVolumeTolerance = 1e-6;

} // namespace

SpillKegFlow::SpillKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("spill_keg_flow")),
      m_kegUuid(KegFlowFrame::text(args, QStringLiteral("keg_uuid"))),
      m_quantity(args.value(QStringLiteral("quantity")).toDouble(0))
{
}

QFuture<FlowResult> SpillKegFlow::run()
{
    return KegFlowFrame::run(env, ZT_FILE, m_kegUuid, [this] { return work(); });
}

FlowResult SpillKegFlow::work() const
{
    ZT_SCOPE("run");
    Keg keg = logicService->keg(m_kegUuid).keg().result();
    if (!keg.isValid())
        return {QJSValue(QObject::tr("Неудалось найти кегу"))};
    // A negative spill would give volume back without a trace of where it came from.
    if (m_quantity < 0)
        return {QJSValue(QObject::tr("Объем не может быть отрицательным"))};
    if (m_quantity + keg.used_quantity > keg.quantity + kVolumeTolerance)
        return {QJSValue(QObject::tr("Нельзя списать больше, чем осталось"))};

    const qint64 now = KegFlowFrame::now();
    KegAction action;
    action.uuid = KegFlowFrame::newUuid();
    action.keg_uuid = keg.uuid;
    action.type = KegAction::TYPE_SPILL;
    action.quantity = m_quantity;
    action.created_by = env->user.value().id;
    action.created_at = now;
    action.updated_at = now;

    keg.updated_at = now;

    // Before the keg takes its new time: a keg's time is one its figure already counts every spill of.
    FlowWork::wait(env->kegActionModel.insert(action));
    FlowWork::wait(env->kegModel.insert(keg));
    FlowWork::wait(env->syncModel.insert(&action));
    keg = KegLogic::counted(keg);
    FlowWork::wait(env->syncModel.insert(&keg));
    return {};
}
