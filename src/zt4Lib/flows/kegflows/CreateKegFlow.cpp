#include "CreateKegFlow.h"

#include "KegFlowFrame.h"
#include "core/exceptions/TextException.h"
#include "services/logic/LogicService.h"

#include <QObject>

CreateKegFlow::CreateKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("create_keg_flow")),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt(0)),
      m_quantity(args.value(QStringLiteral("quantity")).toDouble(0)),
      m_tapId(KegFlowFrame::text(args, QStringLiteral("tap_id"))),
      m_producedAt(args.value(QStringLiteral("produced_at")).toInteger(0)),
      m_expiredAt(args.value(QStringLiteral("expired_at")).toInteger(0)),
      m_rottedAt(args.value(QStringLiteral("rotted_at")).toInteger(0)),
      m_markcode(KegFlowFrame::text(args, QStringLiteral("markcode"))),
      m_rrStatus(KegFlowFrame::text(args, QStringLiteral("rr_status"))),
      m_rrDescription(KegFlowFrame::text(args, QStringLiteral("rr_description")))
{
}

QFuture<FlowResult> CreateKegFlow::run()
{
    // A new keg has no holder yet: the write lock alone orders two creations on one tap.
    return KegFlowFrame::run(env, ZT_FILE, QString(), [this] { return work(); });
}

FlowResult CreateKegFlow::work() const
{
    ZT_SCOPE("run");
    if (!m_tapId.isEmpty()) {
        const TapLogic tap = logicService->tap(m_tapId);
        if (!tap.tap().result().isValid())
            throw TextException(QObject::tr("Кран не найден"), QString());
        if (tap.keg().result().isValid())
            throw TextException(QObject::tr("К крану уже подключена кега"), QString());
    }
    const Nomenclature nomenclature = logicService->menu(m_menuId).nomenclature().result();
    if (!nomenclature.isValid())
        throw TextException(QObject::tr("Номенклатура не найден"), QString());
    if (!nomenclature.isKeg())
        throw TextException(QObject::tr("Номенклатура не является кегой"), QString());

    const qint64 now = KegFlowFrame::now();
    const int userId = env->user.value().id;
    Keg keg;
    keg.uuid = KegFlowFrame::newUuid();
    keg.menu_id = m_menuId;
    keg.nomenclature_id = nomenclature.id;
    keg.quantity = m_quantity;
    keg.tap_id = m_tapId;
    keg.markcode = m_markcode;
    keg.rr_status = m_rrStatus;
    keg.rr_description = m_rrDescription;
    keg.produced_at = m_producedAt;
    keg.opened_at = m_tapId.isEmpty() ? 0 : now;
    keg.expired_at = KegFlowFrame::endOfDay(m_expiredAt);
    keg.rotted_at = KegFlowFrame::endOfDay(m_rottedAt);
    keg.created_by = userId;
    keg.created_at = now;
    keg.updated_at = now;

    if (!m_tapId.isEmpty()) {
        KegAction action;
        action.uuid = KegFlowFrame::newUuid();
        action.keg_uuid = keg.uuid;
        action.type = KegAction::TYPE_ATTACH;
        action.tap_id = m_tapId;
        action.created_by = userId;
        action.created_at = now;
        action.updated_at = now;
        FlowWork::wait(env->kegActionModel.insert(action));
        FlowWork::wait(env->syncModel.insert(&action));
    }
    FlowWork::wait(env->kegModel.insert(keg));
    FlowWork::wait(env->syncModel.insert(&keg));
    return {};
}
