#include "EditKegFlow.h"

#include "KegFlowFrame.h"
#include "core/exceptions/TextException.h"
#include "services/logic/LogicService.h"

#include <QObject>

namespace {

std::optional<QString> optionalText(const QJsonObject &args, const QString &key)
{
    if (!args.contains(key))
        return std::nullopt;
    return args.value(key).toString();
}

} // namespace

EditKegFlow::EditKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("edit_keg_flow")),
      m_kegUuid(KegFlowFrame::text(args, QStringLiteral("keg_uuid"))),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt(0)),
      m_quantity(args.value(QStringLiteral("quantity")).toDouble(0)),
      m_tapId(KegFlowFrame::text(args, QStringLiteral("tap_id"))),
      m_producedAt(args.value(QStringLiteral("produced_at")).toInteger(0)),
      m_openedAt(args.value(QStringLiteral("opened_at")).toInteger(0)),
      m_expiredAt(args.value(QStringLiteral("expired_at")).toInteger(0)),
      m_rottedAt(args.value(QStringLiteral("rotted_at")).toInteger(0)),
      m_markcode(optionalText(args, QStringLiteral("markcode"))),
      m_rrStatus(optionalText(args, QStringLiteral("rr_status"))),
      m_rrDescription(optionalText(args, QStringLiteral("rr_description")))
{
}

QFuture<FlowResult> EditKegFlow::run()
{
    return KegFlowFrame::run(env, ZT_FILE, m_kegUuid, [this] { return work(); });
}

FlowResult EditKegFlow::work() const
{
    ZT_SCOPE("run");
    Keg keg = logicService->keg(m_kegUuid).keg().result();
    if (!keg.isValid())
        throw TextException(QObject::tr("Кега не найдена"), QString());
    // A tap pours from one keg: two live kegs on it would split its sales.
    if (!m_tapId.isEmpty()) {
        const Keg onTap = logicService->tap(m_tapId).keg().result();
        if (onTap.isValid() && onTap.uuid != keg.uuid)
            throw TextException(QObject::tr("К крану уже подключена кега"), QString());
    }
    const qint64 now = KegFlowFrame::now();
    const Menu menu = logicService->menu(m_menuId).menu().result();

    keg.menu_id = m_menuId;
    keg.nomenclature_id = menu.nomenclature_id;
    keg.markcode = m_markcode.value_or(keg.markcode);
    keg.rr_status = m_rrStatus.value_or(keg.rr_status);
    keg.rr_description = m_rrDescription.value_or(keg.rr_description);
    keg.quantity = m_quantity;
    keg.tap_id = m_tapId;
    keg.produced_at = m_producedAt;
    keg.opened_at = m_openedAt;
    keg.expired_at = KegFlowFrame::endOfDay(m_expiredAt);
    keg.rotted_at = KegFlowFrame::endOfDay(m_rottedAt);
    keg.created_by = env->user.value().id;
    keg.updated_at = now;

    FlowWork::wait(env->kegModel.insert(keg));
    FlowWork::wait(env->syncModel.insert(&keg));
    return {};
}
